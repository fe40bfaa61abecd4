// The arithmetic operator `+`.
#pragma once

#include <vantor/operators/ArithmeticOperator.hpp>

/// Numbers, a date, time or dateTime plus a duration of a kind it takes (either
/// way round), and two durations of one kind.
class Plus : public ArithmeticOperator {
public:
  /// "Plus".
  static const XMLCh name[];

  Plus(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~Plus() override;

  void calculateStaticType() override;
  Item::Ptr execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
                    DynamicContext* context) const override;
  /// The addition of two atomic values without an operator node: null when
  /// either is null; errors without a query position get `location`.
  static Item::Ptr plus(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2, DynamicContext* context,
                        const LocationInfo* location);
};
