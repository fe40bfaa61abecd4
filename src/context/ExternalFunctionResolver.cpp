// The extension point that supplies external functions on demand.
#include <vantor/context/ExternalFunctionResolver.hpp>

ExternalFunctionResolver::~ExternalFunctionResolver() = default;
