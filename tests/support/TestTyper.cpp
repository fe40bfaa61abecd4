// The static typing pass of the unit tests: the real typer, with the test
// doubles typed as leaves.
#include "support/TestTyper.hpp"

#include "support/TestExpressions.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/StaticType.hpp>

#include <cstdio>

namespace vt {

ASTNode* TestTyper::optimizeUnknown(ASTNode* node) {
  if (TestExpression::isInstance(node)) return node;
  return StaticTyper::optimizeUnknown(node);
}

ASTNode* OrderingRecorder::optimizeUnknown(ASTNode* node) {
  seen.push_back(getContext()->getNodeSetOrdering());
  return TestTyper::optimizeUnknown(node);
}

ASTNode* typeTree(ASTNode* node, StaticContext* context) {
  TestTyper typer(context);
  return typer.run(node, context);
}

std::string staticTypeBits(const StaticType& type) {
  const std::string max = type.getMax() == StaticType::UNLIMITED ? "*" : std::to_string(type.getMax());
  char flags[16];
  std::snprintf(flags, sizeof flags, "0x%x", static_cast<unsigned int>(type.getFlags()));
  return std::string(flags) + " " + std::to_string(type.getMin()) + ".." + max;
}

}  // namespace vt
