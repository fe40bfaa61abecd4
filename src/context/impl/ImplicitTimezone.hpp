// The implicit timezone of the contexts: the host's offset as a duration,
// and the check of a timezone the application sets. Both move to the
// Timezone class of the calendar values when it exists.
#pragma once

#include <vantor/memory/ReferenceCounted.hpp>

class ATDurationOrDerived;
class DynamicContext;

namespace ImplicitTimezone {

/// The host's current offset from UTC as an xs:dayTimeDuration from the context's item factory.
RefCountPointer<const ATDurationOrDerived> fromHost(const DynamicContext* context);

/// Raises `XPath2TypeCastException` (FODT0003) unless `duration` is within
/// ±14 hours and a whole number of minutes; the range is checked first.
void check(const ATDurationOrDerived& duration, const DynamicContext* context);

}  // namespace ImplicitTimezone
