// The timezone of a date or time value: its checks and its texts.
#include <vantor/items/Timezone.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/DateUtils.hpp>
#include <vantor/utils/NumUtils.hpp>
#include <vantor/utils/XPath2Utils.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

// Holds a timezone as a signed number of seconds and writes it as a duration or as text. Both
// constructors end in validate, which admits whole minutes up to 14 hours either way, and the
// later methods rely on that without checking again. convert is plain arithmetic: its result is
// checked once a Timezone is built from it.
XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh rangeError[] = u"Timezone outside of valid range created [err:FODT0003]";

[[noreturn]] void raise(const XMLCh* reason) {
  VANTOR_RAISE(XPath2TypeCastException, u"Timezone::Timezone", reason, nullptr);
}

MAPM totalSeconds(const ATDurationOrDerived::Ptr& duration, const DynamicContext* context) {
  // A month has no fixed length in seconds, so P1M is refused here while PT1H goes on as 3600.
  if (duration->asMonths(context)->asMAPM().sign() != 0) raise(rangeError);
  return duration->asSeconds(context)->asMAPM();
}

}  // namespace

Timezone::Timezone(const MAPM& offset) : offset_(offset) {
  validate(offset_);
}

Timezone::Timezone(const ATDurationOrDerived::Ptr& duration, const DynamicContext* context)
  : offset_(totalSeconds(duration, context)) {
  validate(offset_);
}

Timezone::~Timezone() = default;

MAPM Timezone::convert(bool positive, int hours, int minutes) {
  // Widening before the multiplication keeps large hours or minutes from overflowing int. The sign
  // applies to the sum: false, 5 and 30 give -19800.
  const long long seconds = static_cast<long long>(hours) * DateUtils::g_secondsPerHour +
                            static_cast<long long>(minutes) * DateUtils::g_secondsPerMinute;
  return MAPM(positive ? seconds : -seconds);
}

void Timezone::validate(const MAPM& offset) {
  static const MAPM limit(14 * DateUtils::g_secondsPerHour);
  // The limit is 50400 seconds and is itself allowed, so +14:00 passes and +14:01 does not.
  if (offset.abs() > limit) raise(rangeError);
  // A negative offset can leave a negative remainder, hence the test for any sign but zero; 90
  // seconds leave 30 and are refused.
  if (offset.rem(DateUtils::g_secondsPerMinute).sign() != 0)
    raise(u"Timezone must have an integral number of minutes [err:FODT0003]");
}

bool Timezone::equals(const Timezone::Ptr& other) const {
  return offset_ == other->offset_;
}

ATDurationOrDerived::Ptr Timezone::asDayTimeDuration(const DynamicContext* context) const {
  return context->getItemFactory()->createDayTimeDuration(offset_, context);
}

const XMLCh* Timezone::asString(const DynamicContext* context) const {
  XPath2MemoryManager* mm = context->getMemoryManager();
  if (offset_.sign() == 0) return XPath2Utils::asStr(u'Z', mm);
  XMLBuffer text(7, XMLPlatformUtils::fgMemoryManager);
  appendText(text);
  // The buffer ends with this method, so the caller gets the pooled text instead.
  return mm->getPooledString(text.getRawBuffer());
}

void Timezone::appendText(XMLBuffer& buffer) const {
  if (offset_.sign() == 0) {
    buffer.append(u'Z');
    return;
  }
  // The offset is a whole number of minutes within ±14 hours.
  const int offset = NumUtils::MAPMtoInt(offset_.abs());
  // The sign is written apart because the digits come from the absolute value: -19800 gives "-",
  // then 5 hours, then 1800 / 60 = 30 minutes, so "-05:30".
  buffer.append(offset_.sign() < 0 ? u'-' : u'+');
  DateUtils::formatNumber(offset / DateUtils::g_secondsPerHour, 2, buffer);
  buffer.append(u':');
  DateUtils::formatNumber(offset % DateUtils::g_secondsPerHour / DateUtils::g_secondsPerMinute, 2, buffer);
}
