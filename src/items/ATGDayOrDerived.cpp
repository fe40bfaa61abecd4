// The interface of xs:gDay values.
#include <vantor/items/ATGDayOrDerived.hpp>

ATGDayOrDerived::~ATGDayOrDerived() = default;
