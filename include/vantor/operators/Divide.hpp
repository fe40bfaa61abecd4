// The arithmetic operator `div`.
#pragma once

#include <vantor/operators/ArithmeticOperator.hpp>

/// Numbers, a dayTimeDuration or yearMonthDuration divided by a number, and the
/// xs:decimal ratio of two durations of one kind.
class Divide : public ArithmeticOperator {
public:
  /// "Div".
  static const XMLCh name[];

  Divide(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~Divide() override;

  void calculateStaticType() override;
  Item::Ptr execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
                    DynamicContext* context) const override;
};
