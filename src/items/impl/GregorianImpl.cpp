// The canonical text, reference instant, comparison and timezone
// replacement of the five Gregorian value classes.
#include <vantor/items/impl/GregorianImpl.hpp>

#include "CalendarSupport.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/utils/DateUtils.hpp>

namespace {

// Supplies the operation name for the error raised by equals; the four tests leave gDay as the
// remaining kind.
const XMLCh* equalsOperation(AnyAtomicType::AtomicObjectType kind) {
  if (kind == AnyAtomicType::AOT_G_YEAR_MONTH) return u"ATGYearMonthOrDerivedImpl::equals";
  if (kind == AnyAtomicType::AOT_G_YEAR) return u"ATGYearOrDerivedImpl::equals";
  if (kind == AnyAtomicType::AOT_G_MONTH_DAY) return u"ATGMonthDayOrDerivedImpl::equals";
  if (kind == AnyAtomicType::AOT_G_MONTH) return u"ATGMonthOrDerivedImpl::equals";
  return u"ATGDayOrDerivedImpl::equals";
}

CalendarFields fieldsOf(const MAPM& year, const MAPM& month, const MAPM& day) {
  CalendarFields fields;
  fields.year = year;
  fields.month = month;
  fields.day = day;
  return fields;
}

}  // namespace

template <class Interface, AnyAtomicTypeEnums::AtomicObjectType Index, const XMLCh* Name>
GregorianImpl<Interface, Index, Name>::~GregorianImpl() = default;

template <class Interface, AnyAtomicTypeEnums::AtomicObjectType Index, const XMLCh* Name>
const XMLCh* GregorianImpl<Interface, Index, Name>::asString(const DynamicContext* context) const {
  return CalendarSupport::text(Index, fieldsOf(year_, month_, day_), this->timezone_, this->hasTimezone_, this->text_,
                               context);
}

// Completes the value to a full date and returns its seconds, shifted to UTC. The gYear 2004
// becomes 2004-01-01, gYearMonth 2003-02 becomes 2003-02-28, gMonth --02 becomes 1972-02-29 and
// gDay ---15 becomes 1972-12-15.
template <class Interface, AnyAtomicTypeEnums::AtomicObjectType Index, const XMLCh* Name>
MAPM GregorianImpl<Interface, Index, Name>::referenceInstant(const MAPM& implicitTimezone) const {
  MAPM day = day_, month = month_, year = year_;
  if (Index == AnyAtomicType::AOT_G_YEAR) {
    day = month = MAPM(1);
  } else {
    // 1972 is a leap year, so --02-29 has a reference date.
    if (Index != AnyAtomicType::AOT_G_YEAR_MONTH) year = MAPM(1972);
    // December has 31 days, so every day number from 1 to 31 gives a real date.
    if (Index == AnyAtomicType::AOT_G_DAY) month = MAPM(12);
    // Needs the final year and month, so it must follow the assignments above: February has 29
    // days in 1972 but 28 in 2003.
    if (Index == AnyAtomicType::AOT_G_YEAR_MONTH || Index == AnyAtomicType::AOT_G_MONTH)
      day = DateUtils::maximumDayInMonthFor(year, month);
  }
  // The value's own timezone wins over the implicit one. Local time is ahead of UTC for a positive
  // offset, hence the subtraction.
  const MAPM shift = this->hasTimezone_ ? this->timezone_->getOffset() : implicitTimezone;
  return CalendarSupport::daySeconds(day, month, year) - shift;
}

template <class Interface, AnyAtomicTypeEnums::AtomicObjectType Index, const XMLCh* Name>
MAPM GregorianImpl<Interface, Index, Name>::buildReferenceDateTime(const DynamicContext* context) const {
  // The context is asked for its implicit timezone only when the value has none; otherwise the
  // zero passed here is ignored by referenceInstant.
  return referenceInstant(this->hasTimezone_ ? MAPM() : CalendarSupport::implicitTimezoneSeconds(context));
}

template <class Interface, AnyAtomicTypeEnums::AtomicObjectType Index, const XMLCh* Name>
int GregorianImpl<Interface, Index, Name>::compare(const typename Interface::Ptr& other,
                                                   const DynamicContext* context) const {
  // Every value of the interface is of this class.
  const auto& that = static_cast<const GregorianImpl&>(*other);
  // Both sides use the same context, so two values without a timezone are shifted alike. Values
  // written with different timezones compare equal when their instants coincide.
  return buildReferenceDateTime(context).compare(that.buildReferenceDateTime(context));
}

template <class Interface, AnyAtomicTypeEnums::AtomicObjectType Index, const XMLCh* Name>
bool GregorianImpl<Interface, Index, Name>::equals(const AnyAtomicType::Ptr& target,
                                                   const DynamicContext* context) const {
  // The kind must be tested before compare, whose static cast relies on it. Another kind raises an
  // error instead of giving false.
  if (target->getPrimitiveTypeIndex() != Index) CalendarSupport::raiseNotComparable(equalsOperation(Index));
  return compare(typename Interface::Ptr(static_cast<const Interface*>(target.get())), context) == 0;
}

// A null timezone yields a value without one. The new value is created from text under this item's
// type URI and name, so a derived type is kept.
template <class Interface, AnyAtomicTypeEnums::AtomicObjectType Index, const XMLCh* Name>
typename Interface::Ptr GregorianImpl<Interface, Index, Name>::setTimezone(const Timezone::Ptr& timezone,
                                                                           const DynamicContext* context) const {
  // The text serves only to make the new value.
  ItemText made;
  // A local holder is used because the item's own text_ belongs to its present timezone.
  const XMLCh* text =
      CalendarSupport::text(Index, fieldsOf(year_, month_, day_), timezone, timezone.notNull(), made, context);
  const AnyAtomicType::Ptr value = CalendarSupport::create(Index, this->typeURI_, this->typeName_, text, context);
  return typename Interface::Ptr(static_cast<const Interface*>(value.get()));
}

// The member definitions are in this source file, so the templates must be instantiated here for
// other sources to link against them.
VANTOR_GREGORIAN_IMPLS(template)
