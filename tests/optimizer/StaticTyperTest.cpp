// The static typing pass: the types of the expression trees through the
// chain, children typed first, replacements typed again, the operand of an
// effective boolean value unordered, and the context put back on errors.
#include <vantor/optimizer/StaticTyper.hpp>

#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/ast/XQGlobalVariable.hpp>
#include <vantor/ast/XQContextItem.hpp>
#include <vantor/ast/XQSequence.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/context/VariableTypeStore.hpp>
#include <vantor/optimizer/Optimizer.hpp>
#include <vantor/optimizer/OptimizerChain.hpp>
#include <vantor/schema/SequenceType.hpp>

#include "support/TestExpressions.hpp"
#include "support/TestSupport.hpp"
#include "support/TestTyper.hpp"
#include "support/TestValueContext.hpp"
#include "support/TreeBuilder.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vt {
namespace {

// Runs typing passes over hand-built expression trees and checks the types, usage flags, node
// ordering and errors that result. Tests describe the names and focus a tree may read through
// declare() and the context item type, and do so before typing, because the trees are typed
// against this one shared context. Trees then go either through chain(), which resolves and types
// in one call, or straight into a typer's run(). Both return the root to inspect, which need not
// be the node passed in.
class StaticTyperTest : public ::testing::Test {
protected:
  // Closes one scope for each declare() call. The body runs before the members are destroyed, so
  // the scopes go while the context and the analyses declared in them still exist.
  ~StaticTyperTest() override {
    for (int i = 0; i < scopes_; ++i) context.getVariableTypeStore()->removeScope();
  }
  /// Declares a variable of `type` in a new scope, removed with the fixture.
  void declare(const XMLCh* name, const StaticType& type) {
    // The unique_ptr keeps each analysis at a fixed address when the vector grows, and alive until
    // the fixture goes.
    analyses_.emplace_back(new StaticAnalysis(context.getMemoryManager()));
    analyses_.back()->getStaticType() = type;
    context.getVariableTypeStore()->addLogicalBlockScope();
    ++scopes_;
    context.getVariableTypeStore()->declareVar(nullptr, name, *analyses_.back());
  }
  /// Resolves and types `node` through the chain that parse flag 0x8 builds.
  ASTNode* chain(ASTNode* node) {
    // The chain lives for this call alone. Callers must use the returned node, since a pass may
    // put another one in the place of `node`.
    std::unique_ptr<Optimizer> passes(createOptimizerChain(&context, OptimizerFlags::NO_PARTIAL_EVALUATION));
    return passes->startOptimize(node);
  }

  TestValueContext context;
  // Takes the address of `context`, so it must stay declared after it.
  TreeBuilder build{&context};

private:
  std::vector<std::unique_ptr<StaticAnalysis>> analyses_;
  int scopes_ = 0;
};

TEST_F(StaticTyperTest, TheChainTypesEveryExpressionChildrenFirst) {
  // The open range 0..unlimited lets the cases below show how bounds add up and how `treat as`
  // narrows them.
  declare(u"v", StaticType(StaticType::STRING_TYPE, 0, StaticType::UNLIMITED));
  context.setContextItemType(StaticType(StaticType::ELEMENT_TYPE, 1, 1));
  struct TypeCase {
    const char* what;
    ASTNode* tree;
    const char* type;
  };
  // Expected types read as the type bits in hex, then minimum..maximum, with * for no upper limit.
  // A sequence joins the bits and adds the bounds: (1, "a") gives 0x4000 | 0x4000000 = 0x4004000
  // and 1+1 = 2..2, and ($v, .) gives 0+1 = 1 up to *. A conditional joins the bits too, but takes
  // the lower minimum and the higher maximum: branches of 1..1 and 0..0 give 0..1.
  const TypeCase cases[] = {
      {"1", build.integer("1"), "0x4000 1..1"},
      {"1.5e0", build.dbl("1.5e0"), "0x8000 1..1"},
      {"\"a\"", build.string("a"), "0x4000000 1..1"},
      {"true", build.boolean(true), "0x400 1..1"},
      {"a QName", build.qname(nullptr, nullptr, u"q"), "0x2000000 1..1"},
      {"()", build.sequence(), "0x0 0..0"},
      {"(1, \"a\")", build.sequence({build.integer("1"), build.string("a")}), "0x4004000 2..2"},
      {"((1, 2), ())", build.sequence({build.sequence({build.integer("1"), build.integer("2")}), build.sequence()}),
       "0x4000 2..2"},
      {"if (true) then 1 else ()", build.conditional(build.boolean(true), build.integer("1"), build.sequence()),
       "0x4000 0..1"},
      {"if (.) then \"a\" else 1.5e0",
       build.conditional(build.ebv(build.contextItem()), build.string("a"), build.dbl("1.5e0")), "0x4008000 1..1"},
      {"boolean(())", build.ebv(build.sequence()), "0x400 1..1"},
      {".", build.contextItem(), "0x2 1..1"},
      {"$v", build.variable("v"), "0x4000000 0..*"},
      {"($v, .)", build.sequence({build.variable("v"), build.contextItem()}), "0x4000002 1..*"},
      {"unordered { (1, 2) }",
       build.ordering(StaticContext::NODES_UNORDERED, build.sequence({build.integer("1"), build.integer("2")})),
       "0x4000 2..2"},
      {"\"1\" cast as xs:integer", build.castAs(build.string("1"), "integer"), "0x4000 1..1"},
      {"() cast as xs:integer?", build.castAs(build.sequence(), "integer", SequenceType::OCCURS_OPTIONAL), "0x4000 0..1"},
      {"$v castable as xs:date", build.castableAs(build.variable("v"), "date"), "0x400 1..1"},
      {"$v treat as xs:string+",
       build.treatAs(build.variable("v"), build.atomicType("string", SequenceType::OCCURS_ONE_OR_MORE)),
       "0x4000000 1..*"},
      // An element's typed value may be a list of any atomic type.
      {"data(.)", build.atomize(build.contextItem()), "0x3fffff80 1..*"},
      {"string-length($v)", build.call("string-length", {build.variable("v")}), "0x4000 1..1"},
      {"1 promoted to xs:double", build.promoteNumeric(build.integer("1"), "double"), "0x8000 1..1"},
      {"data(.) promoted from untyped to xs:string",
       build.promoteUntyped(build.atomize(build.contextItem()), "string"), "0x2fffff80 1..*"},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ASTNode* typed = chain(c.tree);
    // The type is read from the returned root, not from c.tree, which a pass may have replaced.
    EXPECT_EQ(staticTypeBits(typed->getStaticAnalysis().getStaticType()), c.type);
  }
}

TEST_F(StaticTyperTest, WhatAnExpressionUsesComesUpFromItsChildren) {
  declare(u"v", StaticType(StaticType::STRING_TYPE, 1, 1));
  context.setContextItemType(StaticType(StaticType::ELEMENT_TYPE, 1, 1));
  // The condition alone reads the context item and the first branch alone reads $v, so each flag
  // found on the conditional must have come up from a different child.
  const ASTNode* typed = chain(build.conditional(build.ebv(build.contextItem()), build.variable("v"), build.sequence()));
  EXPECT_TRUE(typed->getStaticAnalysis().isContextItemUsed());
  EXPECT_TRUE(typed->getStaticAnalysis().isVariableUsed(nullptr, u"v"));
  EXPECT_FALSE(typed->isConstant());
  // The same context, with its variable and context item type, still gives a constant here: the
  // property depends on what the tree reads, not on what is declared.
  EXPECT_TRUE(chain(build.sequence({build.integer("1")}))->isConstant());
}

TEST_F(StaticTyperTest, TheOperandOfAnEffectiveBooleanValueIsTypedUnordered) {
  OrderingRecorder typer(&context);
  // One operand stands inside the boolean value and a second one after it. Seeing unordered and
  // then ordered shows that the setting ends with the operand and does not leak to the next
  // sibling.
  typer.run(build.sequence({build.ebv(build.items({})), build.items({})}), &context);
  EXPECT_EQ(typer.seen, (std::vector<StaticContext::NodeSetOrdering>{StaticContext::NODES_UNORDERED,
                                                                     StaticContext::NODES_ORDERED}));
  // The caller's context must have its own ordering back once the run is over.
  EXPECT_EQ(context.getNodeSetOrdering(), StaticContext::NODES_ORDERED);
}

/// Gives every context item the place of a new sequence of one string.
class Replacer : public StaticTyper {
public:
  Replacer(StaticContext* context, TreeBuilder* build) : StaticTyper(context), build_(build) {}
  // The new sequence holds no context item. If it did, walking the replacement would call this
  // method again and again without end.
  ASTNode* optimizeContextItem(XQContextItem*) override {
    ++contextItems;
    return build_->sequence({build_->string("r")});
  }
  // Counts the visit and leaves the ordinary handling of the sequence to the base class.
  ASTNode* optimizeSequence(XQSequence* item) override {
    ++sequences;
    return StaticTyper::optimizeSequence(item);
  }
  int contextItems = 0;
  int sequences = 0;

private:
  TreeBuilder* build_;
};

// The root itself is replaced here, so the result has to be taken from what run() returns.
TEST_F(StaticTyperTest, AReplacementIsWalkedAndTypedInFull) {
  Replacer typer(&context, &build);
  const ASTNode* typed = typer.run(build.contextItem(), &context);
  EXPECT_EQ(typer.contextItems, 1);
  // Exactly one visit: the replacement was neither skipped nor walked twice.
  EXPECT_EQ(typer.sequences, 1);
  // This is the type of the string "r", so the new sequence was typed from its child and did not
  // keep the type of the context item.
  EXPECT_EQ(staticTypeBits(typed->getStaticAnalysis().getStaticType()), "0x4000000 1..1");
}

/// A node of a kind that no visitor knows.
class StrangeNode : public ASTNodeImpl {
public:
  explicit StrangeNode(XPath2MemoryManager* mm) : ASTNodeImpl(whichType(77), mm) {}
  // Resolution and typing both succeed on this node, so the error in the test below can come only
  // from the visitor failing to recognise its kind.
  ASTNode* staticResolution(StaticContext*) override { return this; }
  ASTNode* staticTypingImpl(StaticContext*) override { return this; }
  Result createResult(DynamicContext*, int) const override { return Result(); }
};

TEST_F(StaticTyperTest, AnErrorLeavesTheContextAsItWas) {
  // Built without a context, so null is the state that the failed run has to restore.
  StaticTyper typer;
  ASTNode* strange = new (context.getMemoryManager()) StrangeNode(context.getMemoryManager());
  // The strange node is the operand of a boolean value, so the error is thrown while the ordering
  // is switched to unordered. Placed elsewhere, it would not show whether that switch is undone.
  ASTNode* tree = build.conditional(build.ebv(strange), build.sequence(), build.sequence());
  EXPECT_NE(errorReason([&] { typer.run(tree, &context); }).find("unknown node kind 77"), std::string::npos);
  EXPECT_EQ(typer.getContext(), nullptr);
  EXPECT_EQ(context.getNodeSetOrdering(), StaticContext::NODES_ORDERED);
}

TEST_F(StaticTyperTest, WithoutAContextNodesAreTypedFromTheirChildrenAlone) {
  // Undeclared: with a context this is XPST0008.
  ASTNode* tree = build.sequence({build.string("a"), build.variable("undeclared")});
  // Resolution is inside the lambda as well, but the same resolution passes without error below,
  // so the code must come from the typing.
  EXPECT_EQ(errorCode([&] { build.resolve(tree)->staticTyping(&context, nullptr); }), "XPST0008");
  // Typing the first tree was broken off by the error, so the second attempt starts from a fresh
  // one.
  tree = build.sequence({build.string("a"), build.variable("undeclared")});
  const ASTNode* typed = build.resolve(tree)->staticTyping(nullptr, nullptr);
  // Only the string's bit is checked, because without a context nothing declares a type for the
  // variable.
  EXPECT_TRUE(typed->getStaticAnalysis().getStaticType().containsType(StaticType::STRING_TYPE));
}

TEST_F(StaticTyperTest, ReferencesToGlobalVariablesAreCollected) {
  StaticAnalysis analysis(context.getMemoryManager());
  analysis.getStaticType() = StaticType(StaticType::DECIMAL_TYPE, 1, 1);
  // An untyped declaration: references read its type.
  XQGlobalVariable declaration(u"g", nullptr, nullptr, context.getMemoryManager(), false);
  XQGlobalVariable* global = &declaration;
  // Analysis and declaration are locals that stand before the typer, so both outlive the runs that
  // refer to them.
  context.getVariableTypeStore()->declareGlobalVar(nullptr, u"g", analysis, global);
  StaticTyper::GlobalVariables used;
  StaticTyper typer(&context);
  // The typer writes into the caller's list, which must therefore live until collection is
  // switched off or the typer is gone.
  typer.setGlobalsUsed(&used);
  ASTNode* tree = build.resolve(build.sequence({build.variable("g"), build.integer("1"), build.variable("g")}));
  typer.run(tree, &context);
  // Two references give two entries. The list keeps duplicates, so its size counts references and
  // not distinct variables.
  EXPECT_EQ(used, (StaticTyper::GlobalVariables{global, global}));
  // Null ends the collection. The next run meets another reference to $g, yet the list keeps its
  // two entries and is not cleared either.
  typer.setGlobalsUsed(nullptr);
  typer.run(build.resolve(build.variable("g")), &context);
  EXPECT_EQ(used.size(), 2u);
}

}  // namespace
}  // namespace vt
