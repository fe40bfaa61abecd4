// The interface of xs:date values.
#include <vantor/items/ATDateOrDerived.hpp>

ATDateOrDerived::~ATDateOrDerived() = default;
