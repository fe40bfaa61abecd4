// The interface of xs:double values.
#include <vantor/items/ATDoubleOrDerived.hpp>

ATDoubleOrDerived::~ATDoubleOrDerived() = default;
