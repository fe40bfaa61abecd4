// The children-first typing walk of the unit tests: one case per node kind.
#include "support/TestTyper.hpp"

#include "support/TestExpressions.hpp"
#include "support/TestScopeTyper.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/XQAtomize.hpp>
#include <vantor/ast/XQCastAs.hpp>
#include <vantor/ast/XQCastableAs.hpp>
#include <vantor/ast/XQEffectiveBooleanValue.hpp>
#include <vantor/ast/XQIf.hpp>
#include <vantor/ast/XQOrderingChange.hpp>
#include <vantor/ast/XQPromoteAnyURI.hpp>
#include <vantor/ast/XQPromoteNumeric.hpp>
#include <vantor/ast/XQPromoteUntyped.hpp>
#include <vantor/ast/XQSequence.hpp>
#include <vantor/ast/XQTreatAs.hpp>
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

// Types the one operand of a wrapper `T` (getExpression/setExpression); false for another kind.
template <class T>
bool typeOperand(ASTNode* node, StaticContext* context) {
  T* wrapper = astCastIf<T>(node);
  if (wrapper == nullptr) return false;
  wrapper->setExpression(typeTree(wrapper->getExpression(), context));
  return true;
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
  if (XQEffectiveBooleanValue::isInstance(node)) {
    AutoNodeSetOrderingReset unordered(context, StaticContext::NODES_UNORDERED);
    typeOperand<XQEffectiveBooleanValue>(node, context);
    return;
  }
  if (typeOperand<XQAtomize>(node, context) || typeOperand<XQCastAs>(node, context) ||
      typeOperand<XQCastableAs>(node, context) || typeOperand<XQTreatAs>(node, context) ||
      typeOperand<XQPromoteUntyped>(node, context) || typeOperand<XQPromoteNumeric>(node, context) ||
      typeOperand<XQPromoteAnyURI>(node, context))
    return;
  if (XQOperator* op = astCastIf<XQOperator>(node)) {
    for (ASTNode*& operand : op->getArguments()) operand = typeTree(operand, context);
    return;
  }
  if (typeScopedChildren(node, context)) return;
  unknownKind(node);
}

}  // namespace

ASTNode* typeTree(ASTNode* node, StaticContext* context) {
  typeChildren(node, context);
  return node->staticTypingImpl(context);
}

}  // namespace vt
