// The interface of xs:boolean values.
#include <vantor/items/ATBooleanOrDerived.hpp>

ATBooleanOrDerived::~ATBooleanOrDerived() = default;
