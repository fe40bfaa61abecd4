// The releaser: whole trees given back children first, shared subtrees
// caught before a freed node is read, and what it cannot walk left to the arena.
#include <vantor/optimizer/ASTReleaser.hpp>

#include <vantor/ast/ASTNodeImpl.hpp>
#include <vantor/ast/XQCastAs.hpp>
#include <vantor/ast/XQCastableAs.hpp>
#include <vantor/functions/XQFunction.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/schema/SequenceType.hpp>

#include "support/TestSupport.hpp"
#include "support/TestValueContext.hpp"
#include "support/TreeBuilder.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace vt {
namespace {

class ASTReleaserTest : public ::testing::Test {
protected:
  unsigned long allocated() const { return context.getMemoryManager()->getAllocatedObjectCount(); }
  /// A resolved and typed tree of every kind the releaser walks.
  ASTNode* everyKind() {
    return build.compile(build.conditional(
        build.ebv(build.contextItem()),
        build.sequence({build.integer("1"), build.string("a"), build.dbl("1.5e0"), build.qname(nullptr, nullptr, u"q")}),
        build.ordering(StaticContext::NODES_UNORDERED,
                       build.sequence({new (mm()) XQCastAs(build.string("1"), integer_, mm()),
                                       new (mm()) XQCastableAs(build.contextItem(), integer_, mm()),
                                       build.treatAs(build.contextItem(), type_),
                                       build.promoteUntyped(build.atomize(build.contextItem()), "string"),
                                       build.promoteNumeric(build.integer("2"), "double"),
                                       build.promoteAnyURI(build.string("u"), "string"), build.sequence()}))));
  }

  TestValueContext context;
  TreeBuilder build{&context};
  XPath2MemoryManager* mm() const { return context.getMemoryManager(); }
  // Made once: trees share their sequence types, which a release leaves.
  SequenceType* type_ = build.kindType(SequenceType::ItemType::ELEMENT_TEST, SequenceType::OCCURS_ANY);
  SequenceType* integer_ = build.atomicType("integer", SequenceType::OCCURS_ONCE);
};

TEST_F(ASTReleaserTest, AReleasedTreeGivesEveryBlockBack) {
  context.setContextItemType(StaticType(StaticType::ELEMENT_TYPE, 1, 1));
  // The first tree pools the names and texts, which stay.
  ASTReleaser().release(everyKind());
  const unsigned long before = allocated();
  ASTNode* tree = everyKind();
  EXPECT_GT(allocated(), before);
  EXPECT_EQ(ASTReleaser().release(tree), nullptr);
  EXPECT_EQ(allocated(), before);
  // Through a node's own release too.
  everyKind()->release();
  EXPECT_EQ(allocated(), before);
  // Sequence types are shared with copies, so they stay.
  XERCES_CPP_NAMESPACE::XMLBuffer text;
  type_->toBuffer(text);
  EXPECT_EQ(utf8(text.getRawBuffer()), "element()*");
}

TEST_F(ASTReleaserTest, ACallGivesBackItsSignatureButNotItsSequenceTypes) {
  ASTReleaser().release(build.compile(build.call("string-length", {build.contextItem()})));
  const unsigned long before = allocated();
  ASTNode* call = build.compile(build.call("string-length", {build.contextItem()}));
  ASSERT_NE(astCast<XQFunction>(call)->getSignature(), nullptr);
  EXPECT_EQ(ASTReleaser().release(call), nullptr);
  // What the two sequence types of ($arg as xs:string?) as xs:integer hold
  // stays: the argument conversion shares them, as copies of the tree do.
  // The signature itself holds eight more blocks.
  EXPECT_EQ(allocated() - before, 6u);
}

// An inline function owns its definition and signature, a reference's
// resolved form its signature, calls and partial applications their lists.
TEST_F(ASTReleaserTest, AFunctionItemTreeGivesEveryBlockBack) {
  auto functionItems = [&] {
    return build.compile(
        build.dynamicCall(build.inlineFunction({"a"}, build.variable("a")),
                          {build.partialApply(build.functionRef("concat", 2), {build.string("x"), nullptr})}));
  };
  ASTReleaser().release(functionItems());
  const unsigned long before = allocated();
  ASTNode* tree = functionItems();
  EXPECT_GT(allocated(), before);
  EXPECT_EQ(ASTReleaser().release(tree), nullptr);
  // Only sequence types stay, as trees share them: two blocks each for the
  // parameter and result types of the inline function and for the two
  // function(*) checks resolution added, three each for the two types of
  // the signature that concat parses.
  EXPECT_EQ(allocated() - before, 14u);
}

TEST_F(ASTReleaserTest, ConstructorTreesGiveEveryBlockBack) {
  const auto constructors = [this] {
    return build.compile(build.document(build.sequence(
        {build.element("e", {build.attribute("a", {build.string("v"), build.integer("1")})},
                       {build.computedElement(build.string("f"), {build.integer("2")}), build.string("t")}),
         build.comment(build.string("c")), build.pi(build.string("p"), build.string("x")),
         build.text(build.contextItem())})));
  };
  ASTReleaser().release(constructors());
  const unsigned long before = allocated();
  EXPECT_EQ(ASTReleaser().release(constructors()), nullptr);
  // The item() type of each of the three name checks stays (a sequence
  // type and its item type): trees share sequence types, so the arena keeps them.
  EXPECT_EQ(allocated(), before + 3 * 2);
}

TEST_F(ASTReleaserTest, NullGivesNullAndASharedSubtreeIsCaught) {
  ASTReleaser releaser;
  EXPECT_EQ(releaser.release(nullptr), nullptr);
  ASTNode* shared = build.string("twice");
  ASTNode* tree = build.sequence({shared, build.sequence({shared})});
  EXPECT_NE(errorReason([&] { releaser.release(tree); }).find("reached again after it had been released"),
            std::string::npos);
  // A later release starts afresh: the addresses freed before may be reused.
  const unsigned long before = allocated();
  EXPECT_EQ(releaser.release(build.sequence({build.string("twice")})), nullptr);
  EXPECT_LE(allocated(), before);
}

/// A node of a kind that no visitor knows, counting its destruction.
class StrangeNode : public ASTNodeImpl {
public:
  StrangeNode(XPath2MemoryManager* mm, int* destroyed) : ASTNodeImpl(whichType(77), mm), destroyed_(destroyed) {}
  ~StrangeNode() override { ++*destroyed_; }
  ASTNode* staticResolution(StaticContext*) override { return this; }
  ASTNode* staticTypingImpl(StaticContext*) override { return this; }
  Result createResult(DynamicContext*, int) const override { return Result(); }

private:
  int* destroyed_;
};

TEST_F(ASTReleaserTest, KindsWithoutAVisitAreLeftToTheArena) {
  int destroyed = 0;
  StrangeNode* strange = new (context.getMemoryManager()) StrangeNode(context.getMemoryManager(), &destroyed);
  ASTNode* tree = build.sequence({build.string("a"), strange, build.items({})});
  EXPECT_EQ(ASTReleaser().release(tree), nullptr);
  EXPECT_EQ(destroyed, 0);
  // Released on its own, such a node is destroyed and given back alone.
  const unsigned long before = allocated();
  strange->release();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(allocated(), before - 1);
}

}  // namespace
}  // namespace vt
