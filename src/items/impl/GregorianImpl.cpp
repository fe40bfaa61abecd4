// The canonical text, reference instant, comparison and timezone
// replacement of the five Gregorian value classes.
#include <vantor/items/impl/GregorianImpl.hpp>

#include "CalendarSupport.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/utils/DateUtils.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

XERCES_CPP_NAMESPACE_USE

namespace {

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

template <class Interface>
GregorianImpl<Interface>::~GregorianImpl() = default;

template <class Interface>
const XMLCh* GregorianImpl<Interface>::asString(const DynamicContext* context) const {
  return CalendarSupport::text(this->getPrimitiveTypeIndex(), fieldsOf(year_, month_, day_), this->timezone_,
                               this->hasTimezone_, context);
}

template <class Interface>
MAPM GregorianImpl<Interface>::referenceInstant(const MAPM& implicitTimezone) const {
  const AnyAtomicType::AtomicObjectType kind = this->getPrimitiveTypeIndex();
  MAPM day = day_, month = month_, year = year_;
  if (kind == AnyAtomicType::AOT_G_YEAR) {
    day = month = MAPM(1);
  } else {
    // 1972 is a leap year, so --02-29 has a reference date.
    if (kind != AnyAtomicType::AOT_G_YEAR_MONTH) year = MAPM(1972);
    if (kind == AnyAtomicType::AOT_G_DAY) month = MAPM(12);
    if (kind == AnyAtomicType::AOT_G_YEAR_MONTH || kind == AnyAtomicType::AOT_G_MONTH)
      day = DateUtils::maximumDayInMonthFor(year, month);
  }
  const MAPM shift = this->hasTimezone_ ? this->timezone_->getOffset() : implicitTimezone;
  return CalendarSupport::daySeconds(day, month, year) - shift;
}

template <class Interface>
MAPM GregorianImpl<Interface>::buildReferenceDateTime(const DynamicContext* context) const {
  return referenceInstant(this->hasTimezone_ ? MAPM() : CalendarSupport::implicitTimezoneSeconds(context));
}

template <class Interface>
int GregorianImpl<Interface>::compare(const typename Interface::Ptr& other, const DynamicContext* context) const {
  // Every value of the interface is of this class.
  const auto& that = static_cast<const GregorianImpl<Interface>&>(*other);
  return buildReferenceDateTime(context).compare(that.buildReferenceDateTime(context));
}

template <class Interface>
bool GregorianImpl<Interface>::equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const {
  if (target->getPrimitiveTypeIndex() != this->getPrimitiveTypeIndex())
    CalendarSupport::raiseNotComparable(equalsOperation(this->getPrimitiveTypeIndex()));
  return compare(typename Interface::Ptr(static_cast<const Interface*>(target.get())), context) == 0;
}

template <class Interface>
typename Interface::Ptr GregorianImpl<Interface>::setTimezone(const Timezone::Ptr& timezone,
                                                              const DynamicContext* context) const {
  const AnyAtomicType::AtomicObjectType kind = this->getPrimitiveTypeIndex();
  const XMLCh* text = CalendarSupport::text(kind, fieldsOf(year_, month_, day_), timezone, timezone.notNull(), context);
  const AnyAtomicType::Ptr value = CalendarSupport::create(kind, this->typeURI_, this->typeName_, text, context);
  return typename Interface::Ptr(static_cast<const Interface*>(value.get()));
}

template class GregorianImpl<ATGYearMonthOrDerived>;
template class GregorianImpl<ATGYearOrDerived>;
template class GregorianImpl<ATGMonthDayOrDerived>;
template class GregorianImpl<ATGMonthOrDerived>;
template class GregorianImpl<ATGDayOrDerived>;
