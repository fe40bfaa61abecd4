// The eighteen component extractors of dates, times, dateTimes and durations:
// one evaluation, and a table of the accessor each function calls.
#include <vantor/functions/datetime/ComponentFunctions.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/ATDateOrDerived.hpp>
#include <vantor/items/ATDateTimeOrDerived.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/items/ATTimeOrDerived.hpp>

// Implements a family of functions that each take at most one date, time, dateTime or duration and
// return one component of it. The shared base evaluates the argument and calls a stored accessor
// pointer; the concrete classes add only a name, a signature, that pointer and a flag for
// dependence on the implicit timezone. Each accessor is an instance of one template that downcasts
// the item and calls a member function fixed at compile time. A macro generates the classes from a
// table, so a new extractor needs a row there and a matching class declaration.
ComponentFunction::ComponentFunction(const XMLCh* name, const char* signature, Accessor accessor,
                                     bool usesImplicitTimezone, const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm), accessor_(accessor), usesImplicitTimezone_(usesImplicitTimezone) {}

ComponentFunction::~ComponentFunction() = default;

// Sets no static type, because clearExceptType keeps the one already there. The flag goes to the
// argument analysis, so dependence on the implicit timezone is recorded per function, not for the
// whole family.
ASTNode* ComponentFunction::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  calculateSRCForArguments(context, usesImplicitTimezone_);
  return this;
}

// Reads a single item and never asks for a second, relying on the "?" that the macro puts in every
// argument type. For xs:date 2024-05-17, year-from-date reaches call<ATDateOrDerived,
// &ATDateOrDerived::getYears>, which yields 2024.
Sequence ComponentFunction::createSequence(DynamicContext* context, int) const {
  const Item::Ptr item = getParamNumber(1, context)->next(context);
  // An empty argument gives an empty result. The check must come first, since the accessor call
  // below dereferences the item.
  if (item.isNull()) return Sequence(context->getMemoryManager());
  return Sequence(accessor_(*item, context), context->getMemoryManager());
}

namespace {

// `Value` is the interface the signature's conversion guarantees.
template <class Value, ATDecimalOrDerived::Ptr (Value::*component)(const DynamicContext*) const>
Item::Ptr call(const Item& value, const DynamicContext* context) {
  // The cast has no run-time check, so the Value class in a table row must fit the argument type
  // in the same row. The template parameter also requires the accessor to be a const member
  // declared by Value itself with exactly this signature; one inherited from a base class would
  // not compile.
  return (static_cast<const Value&>(value).*component)(context);
}

}  // namespace

// Only the date and time forms can depend on the implicit timezone.
#define VANTOR_COMPONENT_FUNCTION(Class, localName, Value, argumentType, returnType, accessor, usesImplicitTimezone) \
  const XMLCh Class::name[] = localName;                                                                             \
  const char Class::signature[] = "($arg as " argumentType "?) as " returnType "?";                                  \
  Class::Class(const VectorOfASTNodes& args, XPath2MemoryManager* mm)                                                \
    : ComponentFunction(name, signature, &call<Value, &Value::accessor>, usesImplicitTimezone, args, mm) {}          \
  Class::~Class() = default;

// Within a row, the argument type, Value and accessor must agree. Seconds rows return xs:decimal
// because seconds can carry a fraction, such as 12.5; the other rows return xs:integer. The twelve
// date, dateTime and time rows pass true and the six duration rows pass false.
VANTOR_COMPONENT_FUNCTION(FunctionYearFromDate, u"year-from-date", ATDateOrDerived, "xs:date", "xs:integer", getYears,
                          true)
VANTOR_COMPONENT_FUNCTION(FunctionMonthFromDate, u"month-from-date", ATDateOrDerived, "xs:date", "xs:integer",
                          getMonths, true)
VANTOR_COMPONENT_FUNCTION(FunctionDayFromDate, u"day-from-date", ATDateOrDerived, "xs:date", "xs:integer", getDays,
                          true)
VANTOR_COMPONENT_FUNCTION(FunctionYearFromDateTime, u"year-from-dateTime", ATDateTimeOrDerived, "xs:dateTime",
                          "xs:integer", getYears, true)
VANTOR_COMPONENT_FUNCTION(FunctionMonthFromDateTime, u"month-from-dateTime", ATDateTimeOrDerived, "xs:dateTime",
                          "xs:integer", getMonths, true)
VANTOR_COMPONENT_FUNCTION(FunctionDayFromDateTime, u"day-from-dateTime", ATDateTimeOrDerived, "xs:dateTime",
                          "xs:integer", getDays, true)
VANTOR_COMPONENT_FUNCTION(FunctionHoursFromDateTime, u"hours-from-dateTime", ATDateTimeOrDerived, "xs:dateTime",
                          "xs:integer", getHours, true)
VANTOR_COMPONENT_FUNCTION(FunctionMinutesFromDateTime, u"minutes-from-dateTime", ATDateTimeOrDerived, "xs:dateTime",
                          "xs:integer", getMinutes, true)
VANTOR_COMPONENT_FUNCTION(FunctionSecondsFromDateTime, u"seconds-from-dateTime", ATDateTimeOrDerived, "xs:dateTime",
                          "xs:decimal", getSeconds, true)
VANTOR_COMPONENT_FUNCTION(FunctionHoursFromTime, u"hours-from-time", ATTimeOrDerived, "xs:time", "xs:integer", getHours,
                          true)
VANTOR_COMPONENT_FUNCTION(FunctionMinutesFromTime, u"minutes-from-time", ATTimeOrDerived, "xs:time", "xs:integer",
                          getMinutes, true)
VANTOR_COMPONENT_FUNCTION(FunctionSecondsFromTime, u"seconds-from-time", ATTimeOrDerived, "xs:time", "xs:decimal",
                          getSeconds, true)
VANTOR_COMPONENT_FUNCTION(FunctionYearsFromDuration, u"years-from-duration", ATDurationOrDerived, "xs:duration",
                          "xs:integer", getYears, false)
VANTOR_COMPONENT_FUNCTION(FunctionMonthsFromDuration, u"months-from-duration", ATDurationOrDerived, "xs:duration",
                          "xs:integer", getMonths, false)
VANTOR_COMPONENT_FUNCTION(FunctionDaysFromDuration, u"days-from-duration", ATDurationOrDerived, "xs:duration",
                          "xs:integer", getDays, false)
VANTOR_COMPONENT_FUNCTION(FunctionHoursFromDuration, u"hours-from-duration", ATDurationOrDerived, "xs:duration",
                          "xs:integer", getHours, false)
VANTOR_COMPONENT_FUNCTION(FunctionMinutesFromDuration, u"minutes-from-duration", ATDurationOrDerived, "xs:duration",
                          "xs:integer", getMinutes, false)
VANTOR_COMPONENT_FUNCTION(FunctionSecondsFromDuration, u"seconds-from-duration", ATDurationOrDerived, "xs:duration",
                          "xs:decimal", getSeconds, false)

#undef VANTOR_COMPONENT_FUNCTION
