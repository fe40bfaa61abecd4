// The arithmetic operator `*`.
#pragma once

#include <vantor/operators/ArithmeticOperator.hpp>

/// Numbers, and a dayTimeDuration or yearMonthDuration scaled by a number
/// (either way round).
class Multiply : public ArithmeticOperator {
public:
  /// "Mul".
  static const XMLCh name[];

  Multiply(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~Multiply() override;

  void calculateStaticType() override;
  Item::Ptr execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
                    DynamicContext* context) const override;
};
