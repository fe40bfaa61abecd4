// The static context interface.
#include <vantor/context/StaticContext.hpp>

StaticContext::~StaticContext() = default;
