// The arithmetic operator `idiv`.
#pragma once

#include <vantor/operators/ArithmeticOperator.hpp>

/// Numbers only: the quotient truncated toward zero, as an xs:integer.
class IntegerDivide : public ArithmeticOperator {
public:
  /// "IDiv".
  static const XMLCh name[];

  IntegerDivide(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~IntegerDivide() override;

  void calculateStaticType() override;
  Item::Ptr execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
                    DynamicContext* context) const override;
};
