// The effective boolean value of an expression, as one xs:boolean.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>
#include <vantor/items/Item.hpp>

/// Never removed at typing, even over an xs:boolean operand. Reads at most
/// two items of its operand.
class XQEffectiveBooleanValue : public ASTNodeImpl {
public:
  XQEffectiveBooleanValue(ASTNode* expr, XPath2MemoryManager* mm);
  ~XQEffectiveBooleanValue() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == EBV; }

  /// Resolves the operand under unordered node-set ordering (put back after).
  ASTNode* staticResolution(StaticContext* context) override;
  /// XUST0001 for an updating operand; FORG0006 when two items are certain
  /// and none of them can be a node.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// One xs:boolean.
  Result createResult(DynamicContext* context, int flags) const override;
  /// True or False, never Null; FORG0006 where there is no such value.
  BoolResult boolResult(DynamicContext* context) const override;

  /// The effective boolean value of a sequence starting with `first` (null:
  /// empty) and `second` (null: no second item). A node first is true
  /// without looking at `second`; a second item, a function item or an
  /// atomic type other than boolean, string-like and numeric raise
  /// `XPath2TypeMatchException` (FORG0006) at `location`.
  static bool get(const Item::Ptr& first, const Item::Ptr& second, DynamicContext* context,
                  const LocationInfo* location);

  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expr) { expr_ = expr; }

private:
  ASTNode* expr_;
};
