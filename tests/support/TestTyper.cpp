// The children-first typing walk of the unit tests: one case per node kind.
#include "support/TestTyper.hpp"

#include "support/TestExpressions.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/exceptions/XQException.hpp>

#include <string>

namespace vt {

namespace {

[[noreturn]] void unknownKind(const ASTNode* node) {
  const std::string kind = std::to_string(static_cast<int>(node->getType()));
  const std::u16string what = u"vt::typeTree does not know node kind " + std::u16string(kind.begin(), kind.end());
  vantorRaiseInternal(what.c_str(), __FILE__, __LINE__);
}

}  // namespace

ASTNode* typeTree(ASTNode* node, StaticContext* context) {
  if (!TestExpression::isInstance(node)) unknownKind(node);
  return node->staticTypingImpl(context);
}

}  // namespace vt
