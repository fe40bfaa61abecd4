// The interface of xs:string values and of the types derived from it.
#include <vantor/items/ATStringOrDerived.hpp>

ATStringOrDerived::~ATStringOrDerived() = default;
