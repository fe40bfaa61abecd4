// One item of an expression's value, taken as it is where it is at hand.
#pragma once

#include <vantor/items/Item.hpp>

class ArithmeticOperator;
class ASTNode;
class DynamicContext;

/// Gives an expression's whole value, where it is one item or none, without
/// a result to read it through: a literal's shared item, a variable its
/// store holds as one item, an arithmetic operator's value (computed at
/// once anyway). What the expression is is decided once, at construction;
/// `take` is then cheap enough to ask per tuple.
class ItemAtHand {
public:
  explicit ItemAtHand(const ASTNode* expression);

  /// Sets `item` to the value (null for none) and returns true where it is
  /// at hand; false leaves `item` alone.
  bool take(DynamicContext* context, Item::Ptr& item) const { return possible_ && takeNow(context, item); }

private:
  bool takeNow(DynamicContext* context, Item::Ptr& item) const;

  const ASTNode* expression_;
  const ArithmeticOperator* arithmetic_;
  bool possible_;
};

/// The first item of `expression`'s value, null when it is empty: a literal's
/// shared item or a variable held as one item directly, anything else
/// evaluated and read once.
Item::Ptr firstItem(const ASTNode* expression, DynamicContext* context);
