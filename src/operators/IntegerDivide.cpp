// Integer division: the quotient of two numbers truncated toward zero, as an xs:integer.
#include <vantor/operators/IntegerDivide.hpp>

#include "OperatorSupport.hpp"

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/Numeric.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

using OperatorSupport::as;

// Implements idiv as an ordinary division followed by rounding toward zero and a cast to
// xs:integer. Execute rejects the operands that have no integer quotient before it divides, so the
// rounding and the cast work on a quotient from a finite dividend and a non-zero divisor.
const XMLCh IntegerDivide::name[] = u"IDiv";

IntegerDivide::IntegerDivide(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : ArithmeticOperator(name, args, mm) {}

IntegerDivide::~IntegerDivide() = default;

void IntegerDivide::calculateStaticType() {
  // The result is typed as decimal, the primitive type xs:integer derives from, and may be absent
  // because an empty operand gives an empty result. For other operand types the static type is
  // left as it was.
  if (operandType(0).containsType(StaticType::NUMERIC_TYPE | StaticType::UNTYPED_ATOMIC_TYPE))
    staticAnalysis_.getStaticType() = StaticType(StaticType::DECIMAL_TYPE, 0, 1);
}

Item::Ptr IntegerDivide::execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
                                 DynamicContext* context) const {
  const XMLCh operation[] = u"IntegerDivide::execute";
  if (atom1.isNull() || atom2.isNull()) return Item::Ptr();
  if (!atom1->isNumericValue() || !atom2->isNumericValue())
    VANTOR_RAISE(XPath2ErrorException, operation,
                 u"An attempt to integer divide a non numeric type to a numeric type has occurred [err:XPTY0004]",
                 this);
  const Numeric::Ptr dividend = as<Numeric>(atom1), divisor = as<Numeric>(atom2);
  // The zero test comes first, so NaN idiv 0 is a division by zero.
  if (divisor->isZero()) VANTOR_RAISE(XPath2ErrorException, operation, u"Division by zero [err:FOAR0001]", this);
  // An infinite divisor is let through, since a finite number divided by it gives zero, a valid
  // integer.
  if (dividend->isNaN() || dividend->isInfinite() || divisor->isNaN())
    VANTOR_RAISE(XPath2ErrorException, operation,
                 u"Either operand is NaN or the dividend is INF or -INF [err:FOAR0002]", this);
  Numeric::Ptr quotient = dividend->divide(divisor, context);
  // The sign picks the rounding that moves toward zero: 7 idiv 2 takes 3.5 down to 3, and -7 idiv
  // 2 takes -3.5 up to -3, where floor would give -4.
  if (quotient->isPositive()) {
    quotient = quotient->floor(context);
  } else if (quotient->isNegative()) {
    quotient = quotient->ceiling(context);
  }
  return quotient->castAs(AnyAtomicType::AOT_DECIMAL, XERCES_CPP_NAMESPACE::SchemaSymbols::fgURI_SCHEMAFORSCHEMA,
                          XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_INTEGER, context);
}
