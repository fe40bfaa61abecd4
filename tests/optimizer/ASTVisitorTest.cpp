// The visitor's dispatch: kinds without a visit raise an internal error that
// names them, the kind names come from the list of kinds, and deep trees
// stop at the depth limit.
#include <vantor/optimizer/ASTVisitor.hpp>

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/exceptions/XQException.hpp>

#include <vantor/optimizer/ASTReleaser.hpp>

#include "support/TestContext.hpp"
#include "support/TestPlan.hpp"
#include "support/TestTyper.hpp"
#include "support/TestValueContext.hpp"
#include "support/TestExpressions.hpp"
#include "support/TestSupport.hpp"
#include "support/TreeBuilder.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vt {
namespace {

TEST(ASTVisitor, KindNamesComeFromTheListOfKinds) {
  EXPECT_EQ(ASTVisitor::kindName(ASTNode::LITERAL), "LITERAL (XQLiteral)");
  EXPECT_EQ(ASTVisitor::kindName(ASTNode::OPERATOR), "OPERATOR (XQOperator)");
  EXPECT_EQ(ASTVisitor::kindName(ASTNode::DEBUG_HOOK), "DEBUG_HOOK (ASTDebugHook)");
  EXPECT_EQ(ASTVisitor::kindName(ASTNode::JOIN_PROBE), "JOIN_PROBE (XQJoinProbe)");
  EXPECT_EQ(ASTVisitor::kindName(61), "kind 61");
  EXPECT_EQ(ASTVisitor::kindName(-1), "kind -1");
}

TEST(ASTVisitor, AKindWithoutAVisitRaisesAnInternalErrorNamingIt) {
  TestContext context;
  TreeBuilder build(&context);
  ASTVisitor visitor;
  TestExpression* unknown = build.items({});
  EXPECT_FALSE(ASTVisitor::isVisitedKind(unknown));
  EXPECT_EQ(errorCode([&] { visitor.optimize(unknown); }), "VANTOR");
  EXPECT_NE(errorReason([&] { visitor.optimize(unknown); }).find("unknown node kind 100"), std::string::npos);
}

/// `depth` nodes on the path from the root to the deepest leaf: sequences
/// nested in their first member, as a long left-associated chain builds them.
ASTNode* leftNested(TreeBuilder& build, unsigned int depth) {
  ASTNode* tree = build.string("x");
  for (unsigned int i = 1; i < depth; ++i) tree = build.sequence({tree, build.string("y")});
  return tree;
}

TEST(ASTVisitor, AWalkDeeperThanTheLimitRaisesInsteadOfExhaustingTheStack) {
  TestValueContext context;
  TreeBuilder build(&context);
  const std::string tooDeep = "nested more than 5000 levels deep";
  // Both walks stop on the way down, before anything is changed.
  ASTNode* deep = leftNested(build, 100000);
  EXPECT_EQ(errorCode([&] { typeTree(deep, &context); }), "VANTOR");
  EXPECT_NE(errorReason([&] { typeTree(deep, &context); }).find(tooDeep), std::string::npos);
  EXPECT_NE(errorReason([&] { plan(deep); }).find(tooDeep), std::string::npos);
  // The releaser leaves what lies deeper to the arena and never fails.
  EXPECT_EQ(ASTReleaser().release(deep), nullptr);

  // At the limit every walk goes through (a chain of one-operand nodes,
  // since typing nested sequences flattens them level by level).
  ASTNode* atLimit = build.string("x");
  for (unsigned int i = 1; i < ASTVisitor::maxDepth; ++i) atLimit = build.ordering(StaticContext::NODES_ORDERED, atLimit);
  atLimit = typeTree(atLimit, &context);
  EXPECT_TRUE(atLimit->getStaticAnalysis().getStaticType().containsType(StaticType::STRING_TYPE));
  const unsigned long before = context.getMemoryManager()->getAllocatedObjectCount();
  EXPECT_EQ(ASTReleaser().release(atLimit), nullptr);
  EXPECT_EQ(context.getMemoryManager()->getAllocatedObjectCount(), before - ASTVisitor::maxDepth);
}

}  // namespace
}  // namespace vt
