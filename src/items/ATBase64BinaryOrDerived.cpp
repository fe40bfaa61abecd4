// The interface of xs:base64Binary values.
#include <vantor/items/ATBase64BinaryOrDerived.hpp>

ATBase64BinaryOrDerived::~ATBase64BinaryOrDerived() = default;
