// The static typing pass of the unit tests: the real typer, with the test
// doubles typed as leaves.
#include "support/TestTyper.hpp"

#include "support/TestExpressions.hpp"

#include <vantor/ast/ASTNode.hpp>

namespace vt {

ASTNode* TestTyper::optimizeUnknown(ASTNode* node) {
  if (TestExpression::isInstance(node)) return node;
  return StaticTyper::optimizeUnknown(node);
}

ASTNode* typeTree(ASTNode* node, StaticContext* context) {
  TestTyper typer(context);
  return typer.run(node, context);
}

}  // namespace vt
