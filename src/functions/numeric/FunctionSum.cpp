// vantor:sum.
#include <vantor/functions/numeric/FunctionSum.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/InterruptCounter.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/Numeric.hpp>
#include <vantor/runtime/Result.hpp>

// Adds up numbers or durations one item at a time. sumOf looks at the first item and picks the
// path: the two ordered duration types go to durationSum, everything else goes through addend to
// numericSum. All steps share one iterator, each reading on where the one before stopped.
// createResult adds the fallback for an empty input, and FunctionAvg calls sumOf directly.
const XMLCh FunctionSum::name[] = u"sum";
const char FunctionSum::signature[] =
    "($arg as xs:anyAtomicType*, $zero as xs:anyAtomicType?) as xs:anyAtomicType?";

namespace {

[[noreturn]] void invalidArgument(const LocationInfo* location) {
  VANTOR_RAISE(XPath2ErrorException, u"FunctionSum::createResult",
               u"Invalid argument to fn:sum() function [err:FORG0006]", location);
}

/// `item` as a number to add, untyped values cast to xs:double.
Numeric::Ptr addend(const Item::Ptr& item, DynamicContext* context, const LocationInfo* location) {
  const AnyAtomicType* atom = static_cast<const AnyAtomicType*>(item.get());
  if (atom->getPrimitiveTypeIndex() == AnyAtomicType::AOT_UNTYPED_ATOMIC)
    return Numeric::Ptr(static_cast<const Numeric*>(atom->castAs(AnyAtomicType::AOT_DOUBLE, context).get()));
  // Refuses strings, dates and durations, so a sequence that begins with a number cannot go on
  // with a duration.
  if (!atom->isNumericValue()) invalidArgument(location);
  return Numeric::Ptr(static_cast<const Numeric*>(atom));
}

// A NaN is the sum. A double NaN ends it at once; a float NaN still becomes a
// double NaN when a double (or an untyped value) follows, as adding them
// would make it, but nothing after it is checked otherwise.
Item::Ptr floatNaNSum(const Numeric::Ptr& nan, Result& items, DynamicContext* context) {
  InterruptCounter interrupt(context);
  while (const Item::Ptr item = items->next(context)) {
    interrupt.step();
    const auto kind = static_cast<const AnyAtomicType*>(item.get())->getPrimitiveTypeIndex();
    // After one of these the sum is a double NaN and cannot change again, so the remaining items
    // are left unread.
    if (kind == AnyAtomicType::AOT_DOUBLE || kind == AnyAtomicType::AOT_UNTYPED_ATOMIC)
      return nan->castAs(AnyAtomicType::AOT_DOUBLE, context);
  }
  return nan;
}

// Starts from the first addend, not from a zero, so no invented start value can influence the type
// of the sum. For 1, 2 and 3 it enters with 1 and reaches 3 and then 6 before the iterator runs
// out.
Item::Ptr numericSum(Numeric::Ptr sum, Result& items, DynamicContext* context, const LocationInfo* location) {
  InterruptCounter interrupt(context);
  // Adding to NaN gives NaN again, so the loop stops there and may leave items in the iterator.
  while (!sum->isNaN()) {
    interrupt.step();
    const Item::Ptr item = items->next(context);
    if (item.isNull()) return sum;
    sum = sum->add(addend(item, context, location), context);
  }
  // Reached only with a NaN as the sum. The end of the input has already returned from inside the
  // loop.
  if (sum->getPrimitiveTypeIndex() == AnyAtomicType::AOT_FLOAT) return floatNaNSum(sum, items, context);
  return sum;
}

Item::Ptr durationSum(ATDurationOrDerived::Ptr sum, Result& items, DynamicContext* context,
                      const LocationInfo* location) {
  // The first duration fixes the type for the whole sequence. Months and days cannot be mixed,
  // since a month has no fixed number of days, so a P1M followed by a P1D raises FORG0006.
  const AnyAtomicType::AtomicObjectType kind = sum->getPrimitiveTypeIndex();
  InterruptCounter interrupt(context);
  while (const Item::Ptr item = items->next(context)) {
    interrupt.step();
    const AnyAtomicType* atom = static_cast<const AnyAtomicType*>(item.get());
    if (atom->getPrimitiveTypeIndex() != kind) invalidArgument(location);
    sum = sum->add(ATDurationOrDerived::Ptr(static_cast<const ATDurationOrDerived*>(atom)), context);
  }
  return sum;
}

}  // namespace

FunctionSum::FunctionSum(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : VantorFunction(name, signature, args, mm) {}

FunctionSum::~FunctionSum() = default;

Result FunctionSum::createResult(DynamicContext* context, int) const {
  Result items = getParamNumber(1, context);
  const Item::Ptr sum = sumOf(items, context, this);
  // sumOf returns null only when there is no first item, and only then is the second argument
  // evaluated.
  if (sum.isNull()) return getParamNumber(2, context);
  return Result(sum);
}

// The iterator is taken by reference and stays where the summing stopped, so a caller can read the
// rest of it, as FunctionAvg does.
Item::Ptr FunctionSum::sumOf(Result& items, DynamicContext* context, const LocationInfo* location) {
  const Item::Ptr first = items->next(context);
  if (first.isNull()) return first;
  const AnyAtomicType* atom = static_cast<const AnyAtomicType*>(first.get());
  const AnyAtomicType::AtomicObjectType kind = atom->getPrimitiveTypeIndex();
  // A plain xs:duration matches neither type. It falls through to addend, which refuses it because
  // it is not numeric.
  if (kind == AnyAtomicType::AOT_YEAR_MONTH_DURATION || kind == AnyAtomicType::AOT_DAY_TIME_DURATION)
    return durationSum(ATDurationOrDerived::Ptr(static_cast<const ATDurationOrDerived*>(atom)), items, context,
                       location);
  return numericSum(addend(first, context, location), items, context, location);
}
