// The interface of xs:dateTime values.
#include <vantor/items/ATDateTimeOrDerived.hpp>

ATDateTimeOrDerived::~ATDateTimeOrDerived() = default;
