// Durations of the three kinds: the reader, normalisation, the canonical
// text, comparison, arithmetic and the casts between the kinds.
#include <vantor/items/impl/ATDurationOrDerivedImpl.hpp>

#include "CalendarSupport.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/utils/DateUtils.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <string>

// Keeps a duration as a number of months and a number of seconds, both made non-negative by init,
// with one flag, positive_, as their common sign. Text is parsed into the two counts, and init
// then checks their size and sets index_, the kind that steers printing and arithmetic. Accessors
// and arithmetic put the sign back with withSign before numbers leave the object. The canonical
// text is built by text and kept for reuse; casts between the kinds print the wanted part and have
// the factory read it again.
XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh invalidDuration[] = u"Invalid representation of duration [err:FORG0001]";
const XMLCh overflow[] = u"Overflow in duration operation [err:FODT0002]";

// The only implementation of the interface.
const ATDurationOrDerivedImpl& impl(const ATDurationOrDerived::Ptr& value) {
  // The cast is unchecked: a second class behind this interface would make it undefined.
  return static_cast<const ATDurationOrDerivedImpl&>(*value);
}

bool isDigit(XMLCh c) {
  return c >= u'0' && c <= u'9';
}

// The components in the order they must appear: years, months, days, then
// after "T" hours, minutes and seconds.
enum Component { YEARS, MONTHS, DAYS, HOURS, MINUTES, SECONDS, COMPONENTS };

// The letter "M" is why timePart is needed: it gives MONTHS (0 + 1) before "T" and MINUTES (3 + 1)
// after it. An unknown letter, or the terminator of a text that ends too early, gives -1.
int componentOf(XMLCh designator, bool timePart) {
  const XMLCh* designators = timePart ? u"HMS" : u"YMD";
  for (int i = 0; i < 3; ++i) {
    if (designators[i] == designator) return (timePart ? HOURS : YEARS) + i;
  }
  return -1;
}

// A run of digits with an optional fraction; false for no digits, or a point
// without digits after it.
bool readNumber(const XMLCh*& p, std::string& whole, std::string& fraction) {
  // Leaves p on the first character it did not use, where the caller expects the designator. No
  // sign is accepted here.
  for (; isDigit(*p); ++p) whole.push_back(static_cast<char>(*p));
  if (whole.empty()) return false;
  if (*p != u'.') return true;
  fraction = "0.";
  for (++p; isDigit(*p); ++p) fraction.push_back(static_cast<char>(*p));
  // The string starts with the two characters "0.", so more than two means at least one digit
  // followed the point.
  return fraction.size() > 2;
}

// Has to run before asMAPM takes the number out: a double or float operand can produce an infinity
// or NaN, which no duration can hold.
void checkState(const Numeric::Ptr& result, const XMLCh* operation) {
  if (result->getState() != Numeric::NUM && result->getState() != Numeric::NEG_NUM)
    VANTOR_RAISE(IllegalArgumentException, operation, overflow, nullptr);
}

// A duration times or by a number: its seconds or (rounded) months through
// `scale`; null for a duration of neither kind.
typedef Numeric::Ptr (Numeric::*Scale)(const Numeric::Ptr& other, const DynamicContext* context) const;
ATDurationOrDerived::Ptr scaled(const ATDurationOrDerived& duration, Scale scale, const Numeric::Ptr& operand,
                                const DynamicContext* context) {
  ItemFactory* factory = context->getItemFactory();
  if (duration.isDayTimeDuration()) {
    // The count carries its sign here, so the numeric operation settles the sign of the result.
    const Numeric::Ptr seconds = (duration.asSeconds(context).get()->*scale)(operand, context);
    checkState(seconds, u"newDayTimeDuration");
    return factory->createDayTimeDuration(seconds->asMAPM(), context);
  }
  if (duration.isYearMonthDuration()) {
    // Months must be whole, and rounding sees the signed number: P5M times 0.5 is 2.5 and gives
    // P3M, while -P5M gives -2.5 and so -P2M.
    const Numeric::Ptr months = (duration.asMonths(context).get()->*scale)(operand, context)->round(context);
    checkState(months, u"newYearMonthDuration");
    return factory->createYearMonthDuration(months->asMAPM(), context);
  }
  // The null lets multiply and divide each raise an error with their own wording.
  return ATDurationOrDerived::Ptr();
}

bool isXMLSchemaType(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* name) {
  return XMLString::equals(typeName, name) && XMLString::equals(typeURI, SchemaSymbols::fgURI_SCHEMAFORSCHEMA);
}

}  // namespace

// The order matters: setDuration may leave negative counts, and init turns them into magnitudes
// and a sign.
ATDurationOrDerivedImpl::ATDurationOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                                 const DynamicContext* context)
  : typeName_(typeName), typeURI_(typeURI) {
  setDuration(value);
  init(context);
}

// The counts may be negative but should not have opposite signs, because a single flag stands for
// both after init.
ATDurationOrDerivedImpl::ATDurationOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const MAPM& months,
                                                 const MAPM& seconds, const DynamicContext* context)
  : months_(months), seconds_(seconds), typeName_(typeName), typeURI_(typeURI) {
  init(context);
}

ATDurationOrDerivedImpl::~ATDurationOrDerivedImpl() = default;

void ATDurationOrDerivedImpl::setDuration(const XMLCh* value) {
  // Tested first because parseDuration dereferences its argument at once.
  if (value == nullptr) CalendarSupport::raiseInvalid(u"XSDurationImpl::setDuration", invalidDuration);
  if (!parseDuration(value, months_, seconds_))
    CalendarSupport::raiseInvalid(u"ATDurationOrDerivedImpl::setDuration", invalidDuration);
}

// Writes months and seconds only on success, so a failed parse leaves the caller's values alone.
// "-P1Y2M3DT4H" gives -14 months and -(3 * 86400 + 4 * 3600) = -273600 seconds. Whitespace is not
// skipped.
bool ATDurationOrDerivedImpl::parseDuration(const XMLCh* value, MAPM& months, MAPM& seconds) {
  const XMLCh* p = value;
  const bool negative = *p == u'-';
  if (negative) ++p;
  // On empty text this reads the terminator, finds no "P" and returns before p is used again.
  if (*p++ != u'P') return false;
  MAPM parts[COMPONENTS];
  int next = YEARS;
  bool timePart = false, timeComponent = false;
  while (*p != 0) {
    // A second "T" is not taken here; it reaches readNumber, which finds no digits and fails.
    if (*p == u'T' && !timePart) {
      timePart = true;
      ++p;
      continue;
    }
    std::string whole, fraction;
    if (!readNumber(p, whole, fraction)) return false;
    // In "P5" this steps past the terminator, but componentOf has answered -1 by then and the next
    // test returns before p is read again.
    const int component = componentOf(*p++, timePart);
    // One comparison rejects unknown letters (-1), repeated components and wrong order: after "1M"
    // next is 2, so a following "1Y" with index 0 fails. Only seconds may have a fraction.
    if (component < next || (!fraction.empty() && component != SECONDS)) return false;
    parts[component] = MAPM(whole.c_str());
    // Whole seconds stay exact; the fraction keeps what a double carries of it.
    if (!fraction.empty()) parts[component] += MAPM(MAPM(fraction.c_str()).toDouble());
    next = component + 1;
    timeComponent = timePart;
  }
  // Refuses "P" and "PT", which have no component at all, and "P1DT", where nothing follows the
  // "T".
  if (next == YEARS || (timePart && !timeComponent)) return false;
  months = parts[YEARS] * 12 + parts[MONTHS];
  seconds = parts[DAYS] * DateUtils::g_secondsPerDay + parts[HOURS] * DateUtils::g_secondsPerHour +
            parts[MINUTES] * DateUtils::g_secondsPerMinute + parts[SECONDS];
  if (negative) {
    months = -months;
    seconds = -seconds;
  }
  return true;
}

// Turns signed counts into magnitudes plus positive_, which is only ever cleared here and so must
// start out true. Zero never clears it, so "-PT0S" and "PT0S" end up identical; compare relies on
// that because it looks at the sign first.
void ATDurationOrDerivedImpl::init(const DynamicContext* context) {
  const long long digits = CalendarSupport::significantDigits();
  // Beyond the decimal precision: too large is an error, for months as for seconds.
  const auto checkMagnitude = [digits](const MAPM& value) {
    // Zero is let through before its exponent is considered.
    if (value.sign() != 0 && value.exponent() > digits)
      VANTOR_RAISE(IllegalArgumentException, u"ATDurationOrDerivedImpl::init", overflow, nullptr);
  };
  checkMagnitude(months_);
  if (months_.sign() < 0) {
    positive_ = false;
    months_ = -months_;
  }
  if (seconds_.sign() != 0) {
    checkMagnitude(seconds_);
    const long long exponent = seconds_.exponent();
    // Too small is zero.
    if (exponent < -digits) {
      // Handled before the sign is looked at, so a tiny negative count becomes a plain zero and
      // does not make the duration negative.
      seconds_ = MAPM();
    } else if (seconds_.sign() < 0) {
      positive_ = false;
      seconds_ = -seconds_;
    }
  }
  // The built-in names need no look-up in the type hierarchy.
  if (isXMLSchemaType(typeURI_, typeName_, fgDT_DAYTIMEDURATION)) {
    index_ = AOT_DAY_TIME_DURATION;
  } else if (isXMLSchemaType(typeURI_, typeName_, fgDT_YEARMONTHDURATION)) {
    index_ = AOT_YEAR_MONTH_DURATION;
  } else if (isXMLSchemaType(typeURI_, typeName_, SchemaSymbols::fgDT_DURATION)) {
    index_ = AOT_DURATION;
  } else if (isInstanceOfType(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, fgDT_DAYTIMEDURATION, context)) {
    index_ = AOT_DAY_TIME_DURATION;
  } else if (isInstanceOfType(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, fgDT_YEARMONTHDURATION, context)) {
    index_ = AOT_YEAR_MONTH_DURATION;
  }
}

const XMLCh* ATDurationOrDerivedImpl::getPrimitiveName() {
  return SchemaSymbols::fgDT_DURATION;
}

AnyAtomicType::AtomicObjectType ATDurationOrDerivedImpl::getTypeIndex() {
  return AOT_DURATION;
}

// Answers by kind and not by the actual type name: a type derived from xs:dayTimeDuration reports
// xs:dayTimeDuration.
const XMLCh* ATDurationOrDerivedImpl::getPrimitiveTypeName() const {
  if (index_ == AOT_DAY_TIME_DURATION) return fgDT_DAYTIMEDURATION;
  if (index_ == AOT_YEAR_MONTH_DURATION) return fgDT_YEARMONTHDURATION;
  return SchemaSymbols::fgDT_DURATION;
}

// The view selects the components to print. With 14 months and 93784 seconds, a plain duration
// gives "P1Y2M1DT2H3M4S", the day-time view "P1DT2H3M4S" and the year-month view "P1Y2M".
const XMLCh* ATDurationOrDerivedImpl::text(AtomicObjectType view, ItemText& kept, const DynamicContext* context) const {
  // The kind of view and the precision setting name the text.
  const int tag = CalendarSupport::significantDigits() * 32 + static_cast<int>(view);
  if (const XMLCh* own = kept.find(tag)) return own;
  const bool showMonths = view != AOT_DAY_TIME_DURATION, showSeconds = view != AOT_YEAR_MONTH_DURATION;
  const bool hasMonths = showMonths && months_.sign() != 0, hasSeconds = showSeconds && seconds_.sign() != 0;
  // A bare "P" is no valid duration, so zero has a fixed text for each view. This comes before the
  // sign is written: -P1Y seen as a day-time duration is "PT0S", without a minus.
  if (!hasMonths && !hasSeconds) return view == AOT_YEAR_MONTH_DURATION ? u"P0M" : u"PT0S";

  const int digits = CalendarSupport::significantDigits();
  XMLBuffer buffer(31, XMLPlatformUtils::fgMemoryManager);
  const auto part = [&](const MAPM& value, XMLCh designator) {
    // Zero components are left out, so 12 months print as "P1Y" and not "P1Y0M".
    if (value.sign() == 0) return;
    Numeric::appendDecimalString(value, digits, buffer);
    buffer.append(designator);
  };
  if (!positive_) buffer.append(u'-');
  buffer.append(u'P');
  if (hasMonths) {
    part(months_.integer_divide(12), u'Y');
    part(months_.rem(12), u'M');
  }
  if (hasSeconds) {
    part(seconds_.integer_divide(DateUtils::g_secondsPerDay), u'D');
    const CalendarFields time = CalendarSupport::splitTime(seconds_);
    // "T" may only appear with a time component after it; parseDuration itself would refuse
    // "P1DT".
    if (time.hours.sign() != 0 || time.minutes.sign() != 0 || time.seconds.sign() != 0) {
      buffer.append(u'T');
      part(time.hours, u'H');
      part(time.minutes, u'M');
      if (time.seconds.sign() != 0) {
        CalendarSupport::appendSeconds(time.seconds, buffer);
        buffer.append(u'S');
      }
    }
  }
  return CalendarSupport::keep(buffer, kept, tag, context);
}

const XMLCh* ATDurationOrDerivedImpl::asString(const DynamicContext* context) const {
  return text(index_, text_, context);
}

// Signs decide first, then months, then seconds, so P1M ranks above P40D. The stored counts are
// magnitudes, so the result is reversed for two negatives: -P2M against -P1M compares 2 with 1 and
// answers -1.
int ATDurationOrDerivedImpl::compare(const ATDurationOrDerived::Ptr& other, const DynamicContext*) const {
  const ATDurationOrDerivedImpl& that = impl(other);
  if (positive_ != that.positive_) return positive_ ? 1 : -1;
  int result = months_.compare(that.months_);
  if (result == 0) result = seconds_.compare(that.seconds_);
  return positive_ ? result : -result;
}

bool ATDurationOrDerivedImpl::equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const {
  const AtomicObjectType kind = target->getPrimitiveTypeIndex();
  // The three kinds may be mixed, so P0M equals PT0S. The check also has to precede the
  // static_cast below, which is valid only for durations.
  if (kind != AOT_DURATION && kind != AOT_DAY_TIME_DURATION && kind != AOT_YEAR_MONTH_DURATION)
    CalendarSupport::raiseNotComparable(u"ATDurationOrDerivedImpl::equals");
  return compare(ATDurationOrDerived::Ptr(static_cast<const ATDurationOrDerived*>(target.get())), context) == 0;
}

ATDurationOrDerived::Ptr ATDurationOrDerivedImpl::add(const ATDurationOrDerived::Ptr& other,
                                                      const DynamicContext* context) const {
  const ATDurationOrDerivedImpl& that = impl(other);
  ItemFactory* factory = context->getItemFactory();
  // Both operands must be of the same kind, and plain xs:duration values are refused. Signs are
  // put back before adding: P1D plus -PT36H is 86400 - 129600 = -43200 seconds, that is -PT12H.
  if (isDayTimeDuration() && that.isDayTimeDuration())
    return factory->createDayTimeDuration(withSign(seconds_) + that.withSign(that.seconds_), context);
  if (isYearMonthDuration() && that.isYearMonthDuration())
    return factory->createYearMonthDuration(withSign(months_) + that.withSign(that.months_), context);
  VANTOR_RAISE(IllegalArgumentException, u"ATDurationOrDerivedImpl::add",
               u"add operation not supported for given types", nullptr);
}

ATDurationOrDerived::Ptr ATDurationOrDerivedImpl::subtract(const ATDurationOrDerived::Ptr& other,
                                                           const DynamicContext* context) const {
  const ATDurationOrDerivedImpl& that = impl(other);
  ItemFactory* factory = context->getItemFactory();
  // Follows the rules of add. PT1H minus PT90M is 3600 - 5400 = -1800 seconds, that is -PT30M.
  if (isDayTimeDuration() && that.isDayTimeDuration())
    return factory->createDayTimeDuration(withSign(seconds_) - that.withSign(that.seconds_), context);
  if (isYearMonthDuration() && that.isYearMonthDuration())
    return factory->createYearMonthDuration(withSign(months_) - that.withSign(that.months_), context);
  VANTOR_RAISE(IllegalArgumentException, u"ATDurationOrDerivedImpl::subtract",
               u"subtract operation not supported for given types", nullptr);
}

ATDurationOrDerived::Ptr ATDurationOrDerivedImpl::multiply(const Numeric::Ptr& factor,
                                                           const DynamicContext* context) const {
  // Caught here for its own error code; further on, checkState would report a NaN as an overflow.
  if (factor->isNaN()) {
    VANTOR_RAISE(IllegalArgumentException, u"ATDurationOrDerivedImpl::multiply",
                 u"Cannot multiply a duration by NaN [err:FOCA0005]", nullptr);
  }
  const ATDurationOrDerived::Ptr product = scaled(*this, &Numeric::multiply, factor, context);
  if (product.isNull())
    VANTOR_RAISE(IllegalArgumentException, u"ATDurationOrDerivedImpl::multiply",
                 u"multiply operator for given types not supported", nullptr);
  return product;
}

ATDurationOrDerived::Ptr ATDurationOrDerivedImpl::divide(const Numeric::Ptr& divisor,
                                                         const DynamicContext* context) const {
  const XMLCh operation[] = u"ATDurationOrDerivedImpl::divide";
  if (divisor->isNaN())
    VANTOR_RAISE(IllegalArgumentException, operation, u"Cannot divide a duration by NaN [err:FOCA0005]", nullptr);
  // Raised before the numeric division is tried, so a zero divisor is reported as a duration
  // overflow and not as a numeric division by zero.
  if (divisor->isZero()) VANTOR_RAISE(IllegalArgumentException, operation, overflow, nullptr);
  const ATDurationOrDerived::Ptr quotient = scaled(*this, &Numeric::divide, divisor, context);
  if (quotient.isNull())
    VANTOR_RAISE(IllegalArgumentException, operation, u"divide operator for given types not supported", nullptr);
  return quotient;
}

Numeric::Ptr ATDurationOrDerivedImpl::divide(const ATDurationOrDerived::Ptr& divisor,
                                             const DynamicContext* context) const {
  // The kind of the dividend picks the count taken from both sides. P3D by PT36H is 259200 /
  // 129600 = 2. A zero count in the divisor raises the numeric division error.
  if (isDayTimeDuration()) return asSeconds(context)->divide(divisor->asSeconds(context), context);
  if (isYearMonthDuration()) return asMonths(context)->divide(divisor->asMonths(context), context);
  VANTOR_RAISE(IllegalArgumentException, u"ATDurationOrDerivedImpl::divide",
               u"divide operator for given types not supported", nullptr);
}

ATDecimalOrDerived::Ptr ATDurationOrDerivedImpl::getYears(const DynamicContext* context) const {
  // Splits the magnitude first and adds the sign afterwards: -P14M has -1 years and, from
  // getMonths, -2 months.
  return context->getItemFactory()->createInteger(withSign(months_.integer_divide(12)), context);
}

ATDecimalOrDerived::Ptr ATDurationOrDerivedImpl::getMonths(const DynamicContext* context) const {
  return context->getItemFactory()->createInteger(withSign(months_.rem(12)), context);
}

ATDecimalOrDerived::Ptr ATDurationOrDerivedImpl::getDays(const DynamicContext* context) const {
  // Days are not carried over into months, so P40D answers 40.
  return context->getItemFactory()->createInteger(withSign(seconds_.integer_divide(DateUtils::g_secondsPerDay)),
                                                  context);
}

ATDecimalOrDerived::Ptr ATDurationOrDerivedImpl::getHours(const DynamicContext* context) const {
  return context->getItemFactory()->createInteger(withSign(CalendarSupport::splitTime(seconds_).hours), context);
}

ATDecimalOrDerived::Ptr ATDurationOrDerivedImpl::getMinutes(const DynamicContext* context) const {
  return context->getItemFactory()->createInteger(withSign(CalendarSupport::splitTime(seconds_).minutes), context);
}

ATDecimalOrDerived::Ptr ATDurationOrDerivedImpl::getSeconds(const DynamicContext* context) const {
  // Only this component is made as a decimal, since seconds may have a fraction.
  return context->getItemFactory()->createDecimal(withSign(CalendarSupport::splitTime(seconds_).seconds), context);
}

// The whole count, unlike getSeconds: PT90S gives 90 here and 30 there. Scaling and division of
// day-time durations start from this number.
ATDecimalOrDerived::Ptr ATDurationOrDerivedImpl::asSeconds(const DynamicContext* context) const {
  return context->getItemFactory()->createDecimal(withSign(seconds_), context);
}

ATDecimalOrDerived::Ptr ATDurationOrDerivedImpl::asMonths(const DynamicContext* context) const {
  return context->getItemFactory()->createDecimal(withSign(months_), context);
}

AnyAtomicType::Ptr ATDurationOrDerivedImpl::castAsInternal(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                                           const XMLCh* targetTypeName,
                                                           const DynamicContext* context) const {
  // Only the two restricted kinds need a text of their own; other targets are left to the base
  // class.
  if (targetIndex != AOT_DAY_TIME_DURATION && targetIndex != AOT_YEAR_MONTH_DURATION)
    return AnyAtomicType::castAsInternal(targetIndex, targetTypeURI, targetTypeName, context);
  // Kept apart from text_, because this text is written for the target's view. It has to live
  // until the factory call is over, since the characters may be stored in it.
  ItemText made;
  // Components outside the target's view are dropped: P1Y2M3D becomes "P1Y2M" as a year-month
  // duration and "P3D" as a day-time duration.
  return context->getItemFactory()->createDerivedFromAtomicType(targetIndex, targetTypeURI, targetTypeName,
                                                                text(targetIndex, made, context), context);
}
