// Reading one item without a result where the item is at hand.
#include "ItemAtHand.hpp"

#include <vantor/ast/XQNumericLiteral.hpp>
#include <vantor/ast/XQVariable.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/VariableStore.hpp>
#include <vantor/operators/ArithmeticOperator.hpp>
#include <vantor/runtime/Result.hpp>

namespace {

// Literals and variables: told apart by kind alone, so cheap to ask each time.
bool leafAtHand(const ASTNode* expression, DynamicContext* context, Item::Ptr& item) {
  switch (expression->getType()) {
    case ASTNode::NUMERIC_LITERAL: {
      const Item* shared = static_cast<const XQNumericLiteral*>(expression)->getSharedItem();
      // A literal without a shared item is left to ordinary evaluation.
      if (shared == nullptr) return false;
      item = shared;
      return true;
    }
    case ASTNode::VARIABLE: {
      const XQVariable* variable = static_cast<const XQVariable*>(expression);
      return context->getVariableStore()->getSingleItem(variable->getURI(), variable->getName(), item);
    }
    default:
      return false;
  }
}

}  // namespace

// The operator kind covers more than arithmetic, so the cast decides and gives null for the
// others. A variable counts as possible here, but its store may still say no for a given tuple.
ItemAtHand::ItemAtHand(const ASTNode* expression)
  : expression_(expression),
    arithmetic_(expression->getType() == ASTNode::OPERATOR ? dynamic_cast<const ArithmeticOperator*>(expression)
                                                           : nullptr),
    possible_(arithmetic_ != nullptr || expression->getType() == ASTNode::VARIABLE ||
              (expression->getType() == ASTNode::NUMERIC_LITERAL &&
               static_cast<const XQNumericLiteral*>(expression)->getSharedItem() != nullptr)) {}

bool ItemAtHand::takeNow(DynamicContext* context, Item::Ptr& item) const {
  // An arithmetic operator answers in each case; a null item then means that its value is empty.
  if (arithmetic_ != nullptr) {
    item = arithmetic_->evaluateItem(context);
    return true;
  }
  return leafAtHand(expression_, context, item);
}

Item::Ptr firstItem(const ASTNode* expression, DynamicContext* context) {
  Item::Ptr item;
  // Only literals and variables take the short way here; arithmetic goes through createResult like
  // other expressions.
  if (leafAtHand(expression, context, item)) return item;
  Result result = expression->createResult(context, 0);
  // One item is pulled and the rest of the result is left unread.
  return result->next(context);
}
