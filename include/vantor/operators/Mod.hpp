// The arithmetic operator `mod`.
#pragma once

#include <vantor/operators/ArithmeticOperator.hpp>

/// Numbers only.
class Mod : public ArithmeticOperator {
public:
  /// "Mod".
  static const XMLCh name[];

  Mod(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~Mod() override;

  void calculateStaticType() override;
  // A duration on either side raises XPTY0004 here, though Multiply and Divide take one; a null
  // operand gives a null result.
  Item::Ptr execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
                    DynamicContext* context) const override;
};
