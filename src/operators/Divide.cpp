// Division: numbers, durations divided by a number, and the ratio of two durations.
#include <vantor/operators/Divide.hpp>

#include "OperatorSupport.hpp"

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/items/Numeric.hpp>

using OperatorSupport::as;
using OperatorSupport::isDuration;

// Implements the div operator in two halves that have to agree: calculateStaticType works out
// which result types a pair of operand types can give, and execute picks the division from the
// runtime types of the two values. The arithmetic is left to Numeric and ATDurationOrDerived, and
// a pair that cannot be divided raises err:XPTY0004 located at this node.
const XMLCh Divide::name[] = u"Div";

Divide::Divide(const VectorOfASTNodes& args, XPath2MemoryManager* mm) : ArithmeticOperator(name, args, mm) {}

Divide::~Divide() = default;

void Divide::calculateStaticType() {
  const StaticType& t1 = operandType(0);
  const StaticType& t2 = operandType(1);
  calculateStaticTypeForNumerics(t1, t2);
  const auto durations = StaticType::DAY_TIME_DURATION_TYPE | StaticType::YEAR_MONTH_DURATION_TYPE;
  if (t1.containsType(durations) && t2.containsType(StaticType::NUMERIC_TYPE)) addTypeAmong(t1, durations);
  for (const StaticType::StaticTypeFlags kind :
       {StaticType::DAY_TIME_DURATION_TYPE, StaticType::YEAR_MONTH_DURATION_TYPE}) {
    // Each kind is tested on its own because a ratio needs two durations of the same kind. A
    // dayTimeDuration over a yearMonthDuration matches in neither pass, so no decimal is added,
    // just as execute raises an error for that pair.
    if (t1.containsType(kind) && t2.containsType(kind)) addType(StaticType::DECIMAL_TYPE);
  }
}

Item::Ptr Divide::execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
                          DynamicContext* context) const {
  const XMLCh operation[] = u"Divide::createSequence";
  // A null value stands for an empty operand and makes the result null too; the test has to
  // precede the type checks, which dereference both.
  if (atom1.isNull() || atom2.isNull()) return Item::Ptr();
  if (atom1->isNumericValue()) {
    if (atom2->isNumericValue()) return as<Numeric>(atom1)->divide(as<Numeric>(atom2), context);
    VANTOR_RAISE(XPath2ErrorException, operation,
                 u"An attempt to divide a numeric type by a non-numeric type has occurred [err:XPTY0004]", this);
  }
  if (!isDuration(atom1))
    VANTOR_RAISE(XPath2ErrorException, operation,
                 u"The operator div has been called on invalid operand types [err:XPTY0004]", this);
  const ATDurationOrDerived::Ptr duration = as<ATDurationOrDerived>(atom1);
  if (atom2->isNumericValue()) return duration->divide(as<Numeric>(atom2), context);
  // Comparing with the primitive type of atom1 lets one test serve both duration kinds while
  // refusing a mix of them.
  if (OperatorSupport::is(atom2, atom1->getPrimitiveTypeIndex()))
    return duration->divide(as<ATDurationOrDerived>(atom2), context);
  // "occured" is the library's own spelling of this message.
  VANTOR_RAISE(XPath2ErrorException, operation,
               u"An attempt to divide an xs:duration by an invalid type has occured [err:XPTY0004]", this);
}
