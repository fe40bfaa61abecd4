// The visitor's dispatch: kinds without a visit raise an internal error that
// names them, and the kind names come from the list of kinds.
#include <vantor/optimizer/ASTVisitor.hpp>

#include <vantor/ast/ASTNode.hpp>
#include <vantor/exceptions/XQException.hpp>

#include "support/TestContext.hpp"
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
  EXPECT_EQ(ASTVisitor::kindName(59), "kind 59");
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

}  // namespace
}  // namespace vt
