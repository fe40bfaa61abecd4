// The interface of xs:gMonth values.
#include <vantor/items/ATGMonthOrDerived.hpp>

ATGMonthOrDerived::~ATGMonthOrDerived() = default;
