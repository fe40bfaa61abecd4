// The dynamic context interface.
#include <vantor/context/DynamicContext.hpp>

DynamicContext::~DynamicContext() = default;
