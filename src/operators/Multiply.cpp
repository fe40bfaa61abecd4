// Multiplication: numbers, and durations scaled by a number either way round.
#include <vantor/operators/Multiply.hpp>

#include "OperatorSupport.hpp"

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/items/Numeric.hpp>

using OperatorSupport::as;
using OperatorSupport::isDuration;

const XMLCh Multiply::name[] = u"Mul";

Multiply::Multiply(const VectorOfASTNodes& args, XPath2MemoryManager* mm) : ArithmeticOperator(name, args, mm) {}

Multiply::~Multiply() = default;

// Starts from the numeric rule, then adds duration types for the two orders in which a duration
// can be scaled. The two tests are independent because one operand's type may contain both kinds:
// if each side may be a number or a dayTimeDuration, both additions apply.
void Multiply::calculateStaticType() {
  const StaticType& t1 = operandType(0);
  const StaticType& t2 = operandType(1);
  calculateStaticTypeForNumerics(t1, t2);
  const auto durations = StaticType::DAY_TIME_DURATION_TYPE | StaticType::YEAR_MONTH_DURATION_TYPE;
  if (t1.containsType(durations) && t2.containsType(StaticType::NUMERIC_TYPE)) addTypeAmong(t1, durations);
  if (t1.containsType(StaticType::NUMERIC_TYPE) && t2.containsType(durations)) addTypeAmong(t2, durations);
}

Item::Ptr Multiply::execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
                            DynamicContext* context) const {
  // Comes before the type tests, which dereference both atoms; () * 2 is therefore empty and not
  // an error.
  if (atom1.isNull() || atom2.isNull()) return Item::Ptr();
  if (atom1->isNumericValue()) {
    // The duration does the scaling, so the operands change places: 2 * P1D is computed as P1D
    // multiplied by 2, the same call that P1D * 2 reaches below.
    if (isDuration(atom2)) return as<ATDurationOrDerived>(atom2)->multiply(as<Numeric>(atom1), context);
    if (atom2->isNumericValue()) return as<Numeric>(atom1)->multiply(as<Numeric>(atom2), context);
    VANTOR_RAISE(XPath2ErrorException, u"Multiply::createSequence",
                 u"An attempt to multiply a non numeric type to a numeric type has occurred [err:XPTY0004]", this);
  }
  if (isDuration(atom1) && atom2->isNumericValue())
    return as<ATDurationOrDerived>(atom1)->multiply(as<Numeric>(atom2), context);
  VANTOR_RAISE(XPath2ErrorException, u"Multiply::createSequence",
               u"The operator * has been called on invalid operand types [err:XPTY0004]", this);
}
