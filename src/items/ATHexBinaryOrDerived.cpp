// The interface of xs:hexBinary values.
#include <vantor/items/ATHexBinaryOrDerived.hpp>

ATHexBinaryOrDerived::~ATHexBinaryOrDerived() = default;
