// The arithmetic operator `-`.
#pragma once

#include <vantor/operators/ArithmeticOperator.hpp>

/// Numbers, a date, time or dateTime minus a duration of a kind it takes, two
/// dates, times or dateTimes (a dayTimeDuration), and two durations of one
/// kind.
class Minus : public ArithmeticOperator {
public:
  /// "Minus".
  static const XMLCh name[];

  Minus(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~Minus() override;

  void calculateStaticType() override;
  Item::Ptr execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
                    DynamicContext* context) const override;
};
