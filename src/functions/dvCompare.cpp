// The ordering of fn:distinct-values.
#include <vantor/functions/dvCompare.hpp>

#include <vantor/context/Collation.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/items/ATBase64BinaryOrDerived.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/ATDateOrDerived.hpp>
#include <vantor/items/ATDateTimeOrDerived.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/items/ATGDayOrDerived.hpp>
#include <vantor/items/ATGMonthDayOrDerived.hpp>
#include <vantor/items/ATGMonthOrDerived.hpp>
#include <vantor/items/ATGYearMonthOrDerived.hpp>
#include <vantor/items/ATGYearOrDerived.hpp>
#include <vantor/items/ATHexBinaryOrDerived.hpp>
#include <vantor/items/ATNotationOrDerived.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/ATTimeOrDerived.hpp>
#include <vantor/items/Numeric.hpp>

namespace {

using Type = AnyAtomicType::AtomicObjectType;

// The group of values a value can be equal to; its number orders the groups.
Type sortType(const AnyAtomicType::Ptr& value) {
  // Together with the comparator below, this gives distinct-values a total split: values of
  // different groups are never equal and never reach a typed comparison. The string "1" and the
  // number 1 fall in different groups, so both are kept.
  const Type type = value->getPrimitiveTypeIndex();
  switch (type) {
    // These three compare by their text under the collation, so an untyped "a" can equal the
    // string "a".
    case AnyAtomicType::AOT_ANY_URI:
    case AnyAtomicType::AOT_STRING:
    case AnyAtomicType::AOT_UNTYPED_ATOMIC:
      return AnyAtomicType::AOT_STRING;
    // Grouped so that durations of different subtypes can be equal, as with a zero length in
    // months and in seconds.
    case AnyAtomicType::AOT_DAY_TIME_DURATION:
    case AnyAtomicType::AOT_DURATION:
    case AnyAtomicType::AOT_YEAR_MONTH_DURATION:
      return AnyAtomicType::AOT_DURATION;
    // Lets decimal 1.0 and double 1.0 meet in one numeric comparison.
    case AnyAtomicType::AOT_DECIMAL:
    case AnyAtomicType::AOT_DOUBLE:
    case AnyAtomicType::AOT_FLOAT:
      return AnyAtomicType::AOT_DOUBLE;
    // The remaining types form a group each and stand for themselves.
    case AnyAtomicType::AOT_BASE64_BINARY:
    case AnyAtomicType::AOT_BOOLEAN:
    case AnyAtomicType::AOT_DATE:
    case AnyAtomicType::AOT_DATE_TIME:
    case AnyAtomicType::AOT_G_DAY:
    case AnyAtomicType::AOT_G_MONTH:
    case AnyAtomicType::AOT_G_MONTH_DAY:
    case AnyAtomicType::AOT_G_YEAR:
    case AnyAtomicType::AOT_G_YEAR_MONTH:
    case AnyAtomicType::AOT_HEX_BINARY:
    case AnyAtomicType::AOT_NOTATION:
    case AnyAtomicType::AOT_QNAME:
    case AnyAtomicType::AOT_TIME:
      return type;
    case AnyAtomicType::AOT_ANY_SIMPLE_TYPE:
      break;
  }
  VANTOR_UNREACHABLE(u"dvCompare: a value of no primitive type");
}

// Casts both values without a check, so the caller must have established that both belong to T's
// group. The result is negative, zero or positive for less, equal or greater.
template <class T>
int compareAs(const AnyAtomicType::Ptr& a, const AnyAtomicType::Ptr& b, const DynamicContext* context) {
  return static_cast<const T*>(a.get())->compare(typename T::Ptr(static_cast<const T*>(b.get())), context);
}

}  // namespace

// A less-than for ordered containers, where two values count as equal if neither is less than the
// other. Groups are ordered first by their type number, and only values of one group are compared
// by content.
bool dvCompare::operator()(const AnyAtomicType::Ptr& a, const AnyAtomicType::Ptr& b) const {
  const Type typeA = sortType(a);
  const Type typeB = sortType(b);
  if (typeA != typeB) return typeA < typeB;
  return compare(typeA, a, b) < 0;
}

// Expects the group returned by sortType for both values, not the primitive type of either.
// Passing the type of a decimal, for instance, would end in the unreachable branch, since decimals
// are grouped under AOT_DOUBLE.
int dvCompare::compare(Type type, const AnyAtomicType::Ptr& a, const AnyAtomicType::Ptr& b) const {
  switch (type) {
    case AnyAtomicType::AOT_STRING:
      // The collation decides equality here, so strings with different characters can count as the
      // same value.
      return collation_->compare(a->asString(context_), b->asString(context_));
    case AnyAtomicType::AOT_DOUBLE:
      return compareAs<Numeric>(a, b, context_);
    case AnyAtomicType::AOT_DURATION:
      return compareAs<ATDurationOrDerived>(a, b, context_);
    case AnyAtomicType::AOT_BOOLEAN:
      return compareAs<ATBooleanOrDerived>(a, b, context_);
    case AnyAtomicType::AOT_DATE:
      return compareAs<ATDateOrDerived>(a, b, context_);
    case AnyAtomicType::AOT_DATE_TIME:
      return compareAs<ATDateTimeOrDerived>(a, b, context_);
    case AnyAtomicType::AOT_TIME:
      return compareAs<ATTimeOrDerived>(a, b, context_);
    case AnyAtomicType::AOT_G_DAY:
      return compareAs<ATGDayOrDerived>(a, b, context_);
    case AnyAtomicType::AOT_G_MONTH:
      return compareAs<ATGMonthOrDerived>(a, b, context_);
    case AnyAtomicType::AOT_G_MONTH_DAY:
      return compareAs<ATGMonthDayOrDerived>(a, b, context_);
    case AnyAtomicType::AOT_G_YEAR:
      return compareAs<ATGYearOrDerived>(a, b, context_);
    case AnyAtomicType::AOT_G_YEAR_MONTH:
      return compareAs<ATGYearMonthOrDerived>(a, b, context_);
    case AnyAtomicType::AOT_QNAME:
      return compareAs<ATQNameOrDerived>(a, b, context_);
    case AnyAtomicType::AOT_BASE64_BINARY:
      // The binary and notation classes take the general atomic pointer as the other operand, so
      // only the left side is cast.
      return static_cast<const ATBase64BinaryOrDerived*>(a.get())->compare(b, context_);
    case AnyAtomicType::AOT_HEX_BINARY:
      return static_cast<const ATHexBinaryOrDerived*>(a.get())->compare(b, context_);
    case AnyAtomicType::AOT_NOTATION:
      return static_cast<const ATNotationOrDerived*>(a.get())->compare(b, context_);
    // sortType never returns these: it maps them to another group or stops on them. With every
    // case listed and no default, a compiler's switch warnings can point to a newly added type. A
    // new group needs a case both here and in sortType.
    case AnyAtomicType::AOT_ANY_SIMPLE_TYPE:
    case AnyAtomicType::AOT_ANY_URI:
    case AnyAtomicType::AOT_DAY_TIME_DURATION:
    case AnyAtomicType::AOT_DECIMAL:
    case AnyAtomicType::AOT_FLOAT:
    case AnyAtomicType::AOT_UNTYPED_ATOMIC:
    case AnyAtomicType::AOT_YEAR_MONTH_DURATION:
      break;
  }
  VANTOR_UNREACHABLE(u"dvCompare: a sort type that groups no values");
}
