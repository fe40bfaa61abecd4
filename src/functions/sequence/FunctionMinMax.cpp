// vantor:max and vantor:min.
#include <vantor/functions/sequence/FunctionMinMax.hpp>

#include "functions/string/CollationArguments.hpp"

#include <vantor/context/Collation.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/InterruptCounter.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/Numeric.hpp>
#include <vantor/operators/GreaterThan.hpp>
#include <vantor/operators/LessThan.hpp>
#include <vantor/runtime/Result.hpp>

#include <cstddef>

// Finds the greatest or least item of a sequence in one pass, with the template flag choosing the
// direction. The first item's primitive type picks one of three ways: numbers and untyped values
// go through NumericExtremes, strings and URIs are compared under a collation, and booleans,
// dates, times and durations are compared within their own type. A later item that does not fit
// the chosen way raises an error, as does a first item that fits none.
template <>
const XMLCh FunctionMinMax<true>::name[] = u"max";
template <>
const XMLCh FunctionMinMax<false>::name[] = u"min";
template <bool greatest>
const char FunctionMinMax<greatest>::signature[] =
    "($arg as xs:anyAtomicType*, $collation as xs:string) as xs:anyAtomicType?";

namespace {

using Type = AnyAtomicType::AtomicObjectType;

[[noreturn]] void uncomparable(bool greatest, const LocationInfo* location) {
  if (greatest)
    VANTOR_RAISE(XPath2ErrorException, u"FunctionMax::createResult",
                 u"Uncomparable items in argument to fn:max() function [err:FORG0006]", location);
  VANTOR_RAISE(XPath2ErrorException, u"FunctionMin::createResult",
               u"Uncomparable items in argument to fn:min() function [err:FORG0006]", location);
}

const AnyAtomicType* atomOf(const Item::Ptr& item) { return static_cast<const AnyAtomicType*>(item.get()); }

/// The most extreme number of each of the three numeric types, kept apart
/// until the end: every item is compared in the type they all promote to,
/// and since promotion keeps the order, the extreme of the promoted values
/// is the promoted extreme of one of the three.
class NumericExtremes {
public:
  NumericExtremes(bool greatest, const DynamicContext* context) : greatest_(greatest), context_(context) {}

  /// Takes `item` if it is a number or an untyped value (as xs:double); false for anything else.
  bool add(const Item::Ptr& item, std::size_t position) {
    const AnyAtomicType* atom = atomOf(item);
    const Type type = atom->getPrimitiveTypeIndex();
    if (type == AnyAtomicType::AOT_DECIMAL)
      keep(decimalGroup, item, position);
    else if (type == AnyAtomicType::AOT_FLOAT)
      keep(floatGroup, item, position);
    else if (type == AnyAtomicType::AOT_DOUBLE)
      keep(doubleGroup, item, position);
    else if (type == AnyAtomicType::AOT_UNTYPED_ATOMIC)
      keep(doubleGroup, atom->castAs(AnyAtomicType::AOT_DOUBLE, context_), position);
    else
      return false;
    return true;
  }

  /// The extreme in the promoted type; all decimals give the item itself.
  Item::Ptr result() const {
    // With decimals alone there is no promotion, so the item keeps its own type, an integer for
    // example.
    if (top_ == decimalGroup) return groups_[decimalGroup].value;
    const Type promoted = top_ == floatGroup ? AnyAtomicType::AOT_FLOAT : AnyAtomicType::AOT_DOUBLE;
    Candidate best;
    // For the greatest of decimal 3 and double 2.5 the top group is double: 3 is cast to a double
    // and becomes best, 2.5 does not beat it, and the result is 3 as a double.
    for (int group = decimalGroup; group <= top_; ++group) {
      const Candidate& candidate = groups_[group];
      // A group below the top may have had no item, such as float when only decimals and doubles
      // came.
      if (candidate.value.isNull()) continue;
      const Numeric::Ptr value(
          group == top_ ? candidate.value
                        : Numeric::Ptr(static_cast<const Numeric*>(candidate.value->castAs(promoted, context_).get())));
      // Of equal values from different groups the earlier item stays (+0 before -0, say).
      if (best.value.isNull() || moreExtreme(value, best.value) ||
          (!moreExtreme(best.value, value) && candidate.position < best.position))
        best = Candidate{value, candidate.position};
    }
    return best.value;
  }

private:
  // The numbers follow the order of promotion. The top group and the loop in result depend on it,
  // and they also index the candidates.
  enum Group { decimalGroup = 0, floatGroup = 1, doubleGroup = 2 };
  struct Candidate {
    Numeric::Ptr value;
    std::size_t position = 0;
  };

  // The cast to Numeric holds because add passes only the three number types, with untyped values
  // already cast to double.
  void keep(int group, const Item::Ptr& item, std::size_t position) {
    if (group > top_) top_ = group;
    const Numeric::Ptr value(static_cast<const Numeric*>(item.get()));
    Candidate& candidate = groups_[group];
    // The comparison is strict, so of equal values in one group the earlier stays.
    if (candidate.value.isNull() || moreExtreme(value, candidate.value)) candidate = Candidate{value, position};
  }

  // A NaN beats every other number, and the first NaN stays.
  bool moreExtreme(const Numeric::Ptr& a, const Numeric::Ptr& b) const {
    if (a->isNaN()) return !b->isNaN();
    // Reached only when the first value is a number, so a NaN already held cannot be displaced by
    // it.
    if (b->isNaN()) return false;
    return greatest_ ? a->greaterThan(b, context_) : a->lessThan(b, context_);
  }

  bool greatest_;
  const DynamicContext* context_;
  Candidate groups_[3];
  int top_ = decimalGroup;
};

// Untyped values belong here, so a sequence that starts with one is treated as numeric and a
// string after it is an error.
bool isNumberFamily(Type type) {
  return type == AnyAtomicType::AOT_DECIMAL || type == AnyAtomicType::AOT_FLOAT || type == AnyAtomicType::AOT_DOUBLE ||
         type == AnyAtomicType::AOT_UNTYPED_ATOMIC;
}

// Types that are compared only with values of the same primitive type; a date next to a dateTime
// is an error.
bool isOwnTypeFamily(Type type) {
  return type == AnyAtomicType::AOT_BOOLEAN || type == AnyAtomicType::AOT_DATE || type == AnyAtomicType::AOT_TIME ||
         type == AnyAtomicType::AOT_DATE_TIME || type == AnyAtomicType::AOT_YEAR_MONTH_DURATION ||
         type == AnyAtomicType::AOT_DAY_TIME_DURATION;
}

}  // namespace

template <bool greatest>
FunctionMinMax<greatest>::FunctionMinMax(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : VantorFunction(name, signature, args, mm) {}

template <bool greatest>
FunctionMinMax<greatest>::~FunctionMinMax() = default;

template <bool greatest>
Result FunctionMinMax<greatest>::createResult(DynamicContext* context, int) const {
  Result items = this->getParamNumber(1, context);
  Item::Ptr best = items->next(context);
  if (best.isNull()) return Result(best);
  // The first item alone decides how the rest is treated.
  const Type family = atomOf(best)->getPrimitiveTypeIndex();
  InterruptCounter interrupt(context);
  if (isNumberFamily(family)) {
    NumericExtremes extremes(greatest, context);
    std::size_t position = 0;
    // Starts with the item already pulled, so it gets position 0 and is added like the others.
    for (Item::Ptr item = best; item.notNull(); item = items->next(context)) {
      interrupt.step();
      if (!extremes.add(item, position++)) uncomparable(greatest, this);
    }
    return Result(extremes.result());
  }
  if (family == AnyAtomicType::AOT_STRING || family == AnyAtomicType::AOT_ANY_URI) {
    // A URI is compared and returned as a string, so the result is a string even if every item was
    // a URI.
    best = atomOf(best)->castAs(AnyAtomicType::AOT_STRING, context);
    // Looked up at the first comparison, so one string needs no collation.
    const Collation* collation = nullptr;
    while (Item::Ptr item = items->next(context)) {
      interrupt.step();
      const Type type = atomOf(item)->getPrimitiveTypeIndex();
      if (type == AnyAtomicType::AOT_ANY_URI)
        item = atomOf(item)->castAs(AnyAtomicType::AOT_STRING, context);
      else if (type != AnyAtomicType::AOT_STRING)
        uncomparable(greatest, this);
      if (collation == nullptr)
        collation = collationArgument(this, 2, context, u"FunctionCompare::createSequence",
                                      u"Invalid argument to compare function");
      // Both sides are strings by now. An order of 0 replaces nothing in either direction, so the
      // first of several equal strings is returned.
      const int order = collation->compare(item->asString(context), best->asString(context));
      if (greatest ? order > 0 : order < 0) best = item;
    }
    return Result(best);
  }
  if (!isOwnTypeFamily(family)) uncomparable(greatest, this);
  while (const Item::Ptr item = items->next(context)) {
    interrupt.step();
    // Must come before the comparison, which is meant for two values of one type.
    if (atomOf(item)->getPrimitiveTypeIndex() != family) uncomparable(greatest, this);
    const AnyAtomicType::Ptr atom(atomOf(item)), bestAtom(atomOf(best));
    // No collation is passed, since no text gets this far. The comparison is strict, so the first
    // of equal items stays.
    if (greatest ? GreaterThan::greater_than(atom, bestAtom, nullptr, context, this)
                 : LessThan::less_than(atom, bestAtom, nullptr, context, this))
      best = item;
  }
  return Result(best);
}

// The members are defined in this source file, so other translation units can link only against
// the two instantiations made here.
template class FunctionMinMax<true>;
template class FunctionMinMax<false>;
