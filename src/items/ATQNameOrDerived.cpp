// The interface of xs:QName values.
#include <vantor/items/ATQNameOrDerived.hpp>

ATQNameOrDerived::~ATQNameOrDerived() = default;
