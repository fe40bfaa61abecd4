// The interface of xs:float values.
#include <vantor/items/ATFloatOrDerived.hpp>

ATFloatOrDerived::~ATFloatOrDerived() = default;
