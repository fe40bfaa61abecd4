// vantor:avg.
#include <vantor/functions/numeric/FunctionAvg.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/InterruptCounter.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/functions/numeric/FunctionSum.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/Numeric.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/utils/MAPM.hpp>

// Averages a sequence in a single reading: the items pass through a CountingResult into
// FunctionSum::sumOf, and the sum is then divided by the count. Summing can stop early, so
// createResult drains the iterator before it divides. A null sum means an empty input and gives an
// empty result, so the count is at least 1 at the division.
const XMLCh FunctionAvg::name[] = u"avg";
const char FunctionAvg::signature[] = "($arg as xs:anyAtomicType*) as xs:anyAtomicType?";

namespace {

/// Passes the items on and counts them, so the sum and the count share one reading.
class CountingResult : public ResultImpl {
public:
  // The counter is held by reference and must outlive every read through this object. In
  // createResult it is a local variable declared before the iterator.
  CountingResult(const Result& items, long long& count, const LocationInfo* location)
    : ResultImpl(location), items_(items), count_(count) {}

  Item::Ptr next(DynamicContext* context) override {
    Item::Ptr item = items_->next(context);
    if (item.notNull()) ++count_;
    return item;
  }

private:
  Result items_;
  long long& count_;
};

}  // namespace

FunctionAvg::FunctionAvg(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : VantorFunction(name, signature, args, mm) {}

FunctionAvg::~FunctionAvg() = default;

Result FunctionAvg::createResult(DynamicContext* context, int) const {
  long long count = 0;
  Result items(new CountingResult(getParamNumber(1, context), count, this));
  const Item::Ptr sum = FunctionSum::sumOf(items, context, this);
  if (sum.isNull()) return Result();
  // A NaN ends the sum early; the rest still counts.
  InterruptCounter interrupt(context);
  while (items->next(context).notNull()) interrupt.step();
  const Numeric::Ptr divisor(context->getItemFactory()->createInteger(MAPM(count), context));
  const AnyAtomicType* atom = static_cast<const AnyAtomicType*>(sum.get());
  // sumOf accepts only numbers and the two ordered duration types, so a sum that is not numeric is
  // a duration. For 2, 4 and 9 the sum 15 is divided by 3 and gives 5.
  if (atom->isNumericValue()) return Result(static_cast<const Numeric*>(atom)->divide(divisor, context));
  return Result(static_cast<const ATDurationOrDerived*>(atom)->divide(divisor, context));
}
