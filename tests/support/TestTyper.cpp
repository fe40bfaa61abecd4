// The children-first typing walk of the unit tests: one case per node kind.
#include "support/TestTyper.hpp"

#include "support/TestExpressions.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/XQEffectiveBooleanValue.hpp>
#include <vantor/ast/XQIf.hpp>
#include <vantor/ast/XQOrderingChange.hpp>
#include <vantor/ast/XQSequence.hpp>
#include <vantor/context/AutoNodeSetOrderingReset.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/operators/XQOperator.hpp>

#include <string>

namespace vt {

namespace {

[[noreturn]] void unknownKind(const ASTNode* node) {
  const std::string kind = std::to_string(static_cast<int>(node->getType()));
  const std::u16string what = u"vt::typeTree does not know node kind " + std::u16string(kind.begin(), kind.end());
  vantorRaiseInternal(what.c_str(), __FILE__, __LINE__);
}

bool isLeaf(const ASTNode* node) {
  switch (static_cast<int>(node->getType())) {
    case ASTNode::LITERAL:
    case ASTNode::NUMERIC_LITERAL:
    case ASTNode::QNAME_LITERAL:
    case ASTNode::VARIABLE:
    case ASTNode::CONTEXT_ITEM:
    case TestExpression::TEST_KIND:
      return true;
    default:
      return false;
  }
}

// Types the children of `node` in the typing pass's order, storing each replacement.
void typeChildren(ASTNode* node, StaticContext* context) {
  if (isLeaf(node)) return;
  if (XQSequence* sequence = astCastIf<XQSequence>(node)) {
    for (ASTNode*& member : sequence->getChildren()) member = typeTree(member, context);
    return;
  }
  if (XQIf* conditional = astCastIf<XQIf>(node)) {
    conditional->setTest(typeTree(conditional->getTest(), context));
    conditional->setWhenTrue(typeTree(conditional->getWhenTrue(), context));
    conditional->setWhenFalse(typeTree(conditional->getWhenFalse(), context));
    return;
  }
  if (XQOrderingChange* ordering = astCastIf<XQOrderingChange>(node)) {
    ordering->setExpr(typeTree(ordering->getExpr(), context));
    return;
  }
  if (XQEffectiveBooleanValue* ebv = astCastIf<XQEffectiveBooleanValue>(node)) {
    AutoNodeSetOrderingReset unordered(context, StaticContext::NODES_UNORDERED);
    ebv->setExpression(typeTree(ebv->getExpression(), context));
    return;
  }
  if (XQOperator* op = astCastIf<XQOperator>(node)) {
    for (ASTNode*& operand : op->getArguments()) operand = typeTree(operand, context);
    return;
  }
  unknownKind(node);
}

}  // namespace

ASTNode* typeTree(ASTNode* node, StaticContext* context) {
  typeChildren(node, context);
  return node->staticTypingImpl(context);
}

}  // namespace vt
