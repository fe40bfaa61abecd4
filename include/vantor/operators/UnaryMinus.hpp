// Unary minus and unary plus.
#pragma once

#include <vantor/operators/ArithmeticOperator.hpp>

/// One numeric operand, negated for `-` and returned unchanged for `+`.
/// Unary plus leaves the tree at typing, giving its place to its prepared
/// operand, so the value of `+$x` is whatever `$x` atomizes to.
class UnaryMinus : public ArithmeticOperator {
public:
  /// "UMinus".
  static const XMLCh name[];

  /// Exactly one operand; `positive` is true for unary `+`.
  UnaryMinus(bool positive, const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~UnaryMinus() override;

  /// The base's typing; unary plus then gives its place to its operand.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  void calculateStaticType() override;
  /// `atom2` is always null.
  Item::Ptr execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
                    DynamicContext* context) const override;

  bool getIsPositive() const { return positive_; }

private:
  bool positive_;
};
