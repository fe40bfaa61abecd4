// The component extractors of dates, times, dateTimes and durations
// (fn:year-from-date and its kin), one class each over a shared base that
// calls the accessor its class names.
#pragma once

#include <vantor/functions/BuiltInFunctionClass.hpp>
#include <vantor/functions/XQFunction.hpp>
#include <vantor/items/Item.hpp>

/// The empty sequence gives the empty sequence; otherwise the component of
/// the value's local clock value (in its own timezone), or of the duration
/// with the duration's sign on every component. The date and time forms
/// mark the implicit timezone used when their argument may lack a timezone.
class ComponentFunction : public XQFunction {
public:
  /// Calls one component accessor on a value of the class the signature
  /// guarantees.
  typedef Item::Ptr (*Accessor)(const Item& value, const DynamicContext* context);

  ~ComponentFunction() override;

  ASTNode* staticTypingImpl(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;

protected:
  ComponentFunction(const XMLCh* name, const char* signature, Accessor accessor, bool usesImplicitTimezone,
                    const VectorOfASTNodes& args, XPath2MemoryManager* mm);

private:
  Accessor accessor_;
  bool usesImplicitTimezone_;
};

#define VANTOR_COMPONENT_FUNCTION(Class) VANTOR_BUILT_IN_FUNCTION_CLASS(Class, ComponentFunction, 1, 1, )

VANTOR_COMPONENT_FUNCTION(FunctionYearFromDate)
VANTOR_COMPONENT_FUNCTION(FunctionMonthFromDate)
VANTOR_COMPONENT_FUNCTION(FunctionDayFromDate)
VANTOR_COMPONENT_FUNCTION(FunctionYearFromDateTime)
VANTOR_COMPONENT_FUNCTION(FunctionMonthFromDateTime)
VANTOR_COMPONENT_FUNCTION(FunctionDayFromDateTime)
VANTOR_COMPONENT_FUNCTION(FunctionHoursFromDateTime)
VANTOR_COMPONENT_FUNCTION(FunctionMinutesFromDateTime)
VANTOR_COMPONENT_FUNCTION(FunctionSecondsFromDateTime)
VANTOR_COMPONENT_FUNCTION(FunctionHoursFromTime)
VANTOR_COMPONENT_FUNCTION(FunctionMinutesFromTime)
VANTOR_COMPONENT_FUNCTION(FunctionSecondsFromTime)
VANTOR_COMPONENT_FUNCTION(FunctionYearsFromDuration)
VANTOR_COMPONENT_FUNCTION(FunctionMonthsFromDuration)
VANTOR_COMPONENT_FUNCTION(FunctionDaysFromDuration)
VANTOR_COMPONENT_FUNCTION(FunctionHoursFromDuration)
VANTOR_COMPONENT_FUNCTION(FunctionMinutesFromDuration)
VANTOR_COMPONENT_FUNCTION(FunctionSecondsFromDuration)

#undef VANTOR_COMPONENT_FUNCTION
