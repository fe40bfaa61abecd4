// The interface of xs:anyURI values.
#include <vantor/items/ATAnyURIOrDerived.hpp>

ATAnyURIOrDerived::~ATAnyURIOrDerived() = default;
