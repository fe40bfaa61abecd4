// The interface of xs:gMonthDay values.
#include <vantor/items/ATGMonthDayOrDerived.hpp>

ATGMonthDayOrDerived::~ATGMonthDayOrDerived() = default;
