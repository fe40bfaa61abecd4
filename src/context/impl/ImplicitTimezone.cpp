// The host's offset as a duration, and the check of an implicit timezone.
#include "ImplicitTimezone.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/utils/ContextUtils.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

XERCES_CPP_NAMESPACE_USE

namespace {

const unsigned long long MAX_OFFSET = 14 * 3600;
// Far above any offset, and small enough that one more digit cannot overflow.
const unsigned long long SATURATED = 1000000000000ull;

void appendNumber(XMLBuffer& buffer, long value, XMLCh designator) {
  if (value == 0) return;
  XMLCh digits[24];
  XMLString::sizeToText(static_cast<XMLSize_t>(value), digits, 23, 10);
  buffer.append(digits);
  buffer.append(designator);
}

/// The seconds of a canonical dayTimeDuration text, without sign; any year,
/// month or day part, or a text of another form, counts as out of range.
struct Magnitude {
  unsigned long long wholeSeconds = 0;
  bool fraction = false;
  bool outOfRange = false;
};

Magnitude readMagnitude(const XMLCh* text) {
  Magnitude m;
  const XMLCh* p = text;
  if (*p == u'-') ++p;
  if (*p++ != u'P') return Magnitude{0, false, true};
  bool timePart = false;
  while (*p != 0) {
    if (*p == u'T') {
      timePart = true;
      ++p;
      continue;
    }
    unsigned long long value = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p) value = value < SATURATED ? value * 10 + (*p - u'0') : SATURATED;
    bool fraction = false;
    if (*p == u'.') {
      for (++p; *p >= u'0' && *p <= u'9'; ++p) fraction = fraction || *p != u'0';
    }
    const XMLCh designator = *p == 0 ? 0 : *p++;
    if (fraction && designator != u'S') return Magnitude{0, false, true};
    if (!timePart) {
      // Years, months and days: any of them is beyond fourteen hours.
      if (value != 0 || (designator != u'Y' && designator != u'M' && designator != u'D'))
        return Magnitude{0, false, true};
      continue;
    }
    switch (designator) {
      case u'H':
        m.wholeSeconds += value * 3600;
        break;
      case u'M':
        m.wholeSeconds += value * 60;
        break;
      case u'S':
        m.wholeSeconds += value;
        m.fraction = fraction;
        break;
      default:
        return Magnitude{0, false, true};
    }
  }
  return m;
}

[[noreturn]] void raise(const XMLCh* reason) {
  VANTOR_RAISE(XPath2TypeCastException, u"Timezone::Timezone", reason, nullptr);
}

}  // namespace

namespace ImplicitTimezone {

RefCountPointer<const ATDurationOrDerived> fromHost(const DynamicContext* context) {
  long offset = ContextUtils::getTimezone();
  XMLBuffer text(31, XMLPlatformUtils::fgMemoryManager);
  if (offset < 0) {
    text.append(u'-');
    offset = -offset;
  }
  text.append(u"PT");
  appendNumber(text, offset / 3600, u'H');
  appendNumber(text, offset / 60 % 60, u'M');
  appendNumber(text, offset % 60, u'S');
  if (offset == 0) text.append(u"0S");
  return context->getItemFactory()->createDayTimeDuration(text.getRawBuffer(), context);
}

void check(const ATDurationOrDerived& duration, const DynamicContext* context) {
  const Magnitude m = readMagnitude(duration.asString(context));
  if (m.outOfRange || m.wholeSeconds > MAX_OFFSET || (m.wholeSeconds == MAX_OFFSET && m.fraction))
    raise(u"Timezone outside of valid range created [err:FODT0003].");
  if (m.fraction || m.wholeSeconds % 60 != 0)
    raise(u"Timezone must have an integral number of minutes [err:FODT0003].");
}

}  // namespace ImplicitTimezone
