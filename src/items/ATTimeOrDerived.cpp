// The interface of xs:time values.
#include <vantor/items/ATTimeOrDerived.hpp>

ATTimeOrDerived::~ATTimeOrDerived() = default;
