// The interface of xs:gYear values.
#include <vantor/items/ATGYearOrDerived.hpp>

ATGYearOrDerived::~ATGYearOrDerived() = default;
