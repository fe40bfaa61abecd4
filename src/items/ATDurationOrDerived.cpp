// The interface of xs:duration, xs:dayTimeDuration and xs:yearMonthDuration values.
#include <vantor/items/ATDurationOrDerived.hpp>

// Names two duration subtypes and holds the patterns that separate them: P1DT2H fits the first,
// P1Y2M the second, and P1Y2D neither.
const XMLCh ATDurationOrDerived::fgDT_DAYTIMEDURATION[] = u"dayTimeDuration";
const XMLCh ATDurationOrDerived::fgDT_YEARMONTHDURATION[] = u"yearMonthDuration";
const XMLCh ATDurationOrDerived::pattern_DT_DAYTIMEDURATION[] = u"[^YM]*[DT].*";
const XMLCh ATDurationOrDerived::pattern_DT_YEARMONTHDURATION[] = u"[^DT]*";

ATDurationOrDerived::~ATDurationOrDerived() = default;
