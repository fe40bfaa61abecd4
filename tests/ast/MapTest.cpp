// The for-each mapping, built by hand as the stylesheet reader builds it:
// order, focus, reading ahead, the variable form's scoping, typing, copies.
#include <vantor/ast/XQMap.hpp>
#include <vantor/context/VariableTypeStore.hpp>
#include <vantor/context/impl/VarStoreImpl.hpp>
#include <vantor/operators/Multiply.hpp>
#include <vantor/operators/Plus.hpp>
#include <vantor/optimizer/ASTToXML.hpp>
#include <vantor/runtime/ResultBufferImpl.hpp>

#include "ExpressionTest.hpp"
#include "support/TestExpressions.hpp"
#include "support/TreeParts.hpp"

#include <set>

namespace vt {
namespace {

// Builds XQMap nodes directly and checks how the right operand runs once for each item of the left
// one. The plain form sets the context item, position and size, while the variable form binds a
// name and leaves the focus as it was. Tests that need an outer $x declare it twice, in the type
// store for compiling and in a dynamic store for running, and the destructor undoes both.
class MapTest : public ExpressionTest {
protected:
  // The dynamic context must get its former store back here, because store_ is a member and is
  // destroyed once this body ends.
  ~MapTest() override {
    if (!outerScope_) return;
    context.getVariableTypeStore()->removeScope();
    dynamic->setVariableStore(store_.getParent());
  }
  // The node is made with new, not by a builder method, so its location has to be set explicitly.
  XQMap* map(ASTNode* left, ASTNode* right) { return located(new (build.mm()) XQMap(left, right, build.mm())); }
  /// The variable form, binding $`name` in no namespace.
  XQMap* mapTo(const char16_t* name, ASTNode* left, ASTNode* right) {
    return located(new (build.mm()) XQMap(left, right, nullptr, build.mm()->getPooledString(name), build.mm()));
  }
  ASTNode* integers(const std::vector<const char*>& values) {
    std::vector<ASTNode*> members;
    for (const char* value : values) members.push_back(build.integer(value));
    return build.sequence(members);
  }
  /// concat(position(), "/", last()), or position() alone.
  ASTNode* focusText(bool withLast) {
    if (!withLast) return build.call("position");
    return build.call("concat", {build.call("position"), build.string("/"), build.call("last")});
  }
  /// An outer $x of 10, for typing and for the run.
  void declareOuterX() {
    // xs:decimal is also the static type of an integer literal, so it fits the integer 10 stored
    // below.
    outer_.getStaticType() = StaticType(StaticType::DECIMAL_TYPE, 1, 1);
    context.getVariableTypeStore()->addLogicalBlockScope();
    // Set as soon as the scope exists, so that the destructor removes it even if a later step
    // throws.
    outerScope_ = true;
    context.getVariableTypeStore()->declareVar(nullptr, u"x", outer_);
    store_.setVar(nullptr, u"x", Result(integer(10)), ResultBufferImpl::UNLIMITED_COUNT);
    dynamic->setVariableStore(&store_);
  }

private:
  template <class T>
  T* located(T* node) {
    node->setLocationInfo(build.location());
    return node;
  }

  StaticAnalysis outer_{context.getMemoryManager()};
  bool outerScope_ = false;
  // The store in use at construction becomes the parent, which the destructor reads back to
  // restore it.
  VarStoreImpl store_{context.getMemoryManager(), dynamic->getVariableStore()};
};

TEST_F(MapTest, EachItemRunsTheRightOperandInTheOrderOfTheSelection) {
  // Neither sorted nor deduplicated: each item gives its own result.
  ASTNode* node =
      build.compile(map(integers({"3", "1", "3"}), build.op<Multiply>({build.contextItem(), build.integer("10")})));
  EXPECT_EQ(eval(node), (Texts{"30", "10", "30"}));
  // An empty selection must never run the content, which would throw.
  EXPECT_TRUE(eval(build.compile(map(build.sequence(), build.throwing()))).empty());
}

TEST_F(MapTest, PositionCountsUpAndLastIsTheSelectionsLength) {
  EXPECT_EQ(eval(build.compile(map(integers({"7", "8", "9"}), focusText(true)))), (Texts{"1/3", "2/3", "3/3"}));
  EXPECT_EQ(eval(build.compile(map(integers({"7", "8", "9"}), focusText(false)))), (Texts{"1", "2", "3"}));
}

TEST_F(MapTest, OnlyContentThatReadsLastReadsTheSelectionAhead) {
  for (const bool withLast : {false, true}) {
    SCOPED_TRACE(withLast ? "last()" : "position()");
    int pulls = 0;
    ASTNode* selection = build.expression([&pulls](DynamicContext*) { return Result(new CountingResult(5, &pulls)); });
    ASTNode* node = build.compile(map(selection, focusText(withLast)));
    Result result = node->createResult(dynamic.get(), 0);
    ASSERT_TRUE(result->next(dynamic.get()).notNull());
    // One result item has been read. For position() one pull is enough, but "1/5" needs the
    // length, so all five items are pulled first.
    EXPECT_EQ(pulls, withLast ? 5 : 1);
  }
}

TEST_F(MapTest, TheContentTypeRepeatsAsOftenAsTheSelectionHasItems) {
  // Only the declared type matters, as the map is never evaluated: one string for each of 1 to 3
  // elements gives 1 to 3 strings.
  ASTNode* selection = build.items({integer(1)}, nullptr, StaticType(StaticType::ELEMENT_TYPE, 1, 3));
  ASTNode* node = build.compile(map(selection, build.string("s")));
  EXPECT_TRUE(node->getStaticAnalysis().getStaticType().containsType(StaticType::STRING_TYPE));
  EXPECT_EQ(node->getStaticAnalysis().getStaticType().getMin(), 1u);
  EXPECT_EQ(node->getStaticAnalysis().getStaticType().getMax(), 3u);
}

TEST_F(MapTest, ContentThatIsTheItemItselfLeavesTheSelection) {
  ASTNode* selection = integers({"1", "2"});
  // The comparison is of pointers: compiling must return the selection node itself, with no map
  // around it.
  EXPECT_EQ(build.compile(map(selection, build.contextItem())), selection);
  ASTNode* bound = integers({"1", "2"});
  EXPECT_EQ(build.compile(mapTo(u"x", bound, build.variable("x"))), bound);
}

TEST_F(MapTest, TheVariableHoldsOneItemAndLeavesTheFocusAlone) {
  declareOuterX();
  dynamic->setContextItem(str(u"dot"));
  // The selection still sees the outer $x; the content sees each item as $x
  // and the node's own context item as ".".
  ASTNode* node = build.compile(mapTo(u"x", build.sequence({build.variable("x"), build.integer("20")}),
                                      build.call("concat", {build.variable("x"), build.contextItem()})));
  // The selection gives (10, 20), its 10 coming from the outer $x. The content then joins each
  // item to the untouched context item "dot".
  EXPECT_EQ(eval(node), (Texts{"10dot", "20dot"}));
  EXPECT_FALSE(node->getStaticAnalysis().isVariableUsed(nullptr, u"y"));
  EXPECT_TRUE(node->getStaticAnalysis().isVariableUsed(nullptr, u"x"));  // the selection's
  ASTNode* inner =
      build.compile(mapTo(u"x", integers({"1", "2"}), build.op<Plus>({build.variable("x"), build.integer("1")})));
  // Here only the content reads $x, and the map binds it, so the name does not count as used from
  // outside even though an outer $x is declared.
  EXPECT_FALSE(inner->getStaticAnalysis().isVariableUsed(nullptr, u"x"));
  EXPECT_EQ(eval(inner), (Texts{"2", "3"}));
}

TEST_F(MapTest, ACopyRunsAlikeAndSharesNoNode) {
  for (ASTNode* source : {static_cast<ASTNode*>(map(integers({"1", "2"}), focusText(true))),
                          static_cast<ASTNode*>(mapTo(u"x", integers({"4", "5"}),
                                                      build.op<Plus>({build.variable("x"), build.integer("1")})))}) {
    source = build.compile(source);
    ASTNode* copy = source->copy(&context);
    const std::set<const void*> sourceParts = treeParts(source);
    // No address reachable from the copy may occur in the source, or releasing one tree could
    // break the other.
    for (const void* part : treeParts(copy)) EXPECT_EQ(sourceParts.count(part), 0u);
    ASTToXML writer;
    EXPECT_EQ(writer.print(copy, dynamic.get()), writer.print(source, dynamic.get()));
    EXPECT_EQ(eval(copy), eval(source));
    copy->release();
  }
}

}  // namespace
}  // namespace vt
