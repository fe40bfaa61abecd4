// The namespace resolver interface.
#include <vantor/context/VantorNSResolver.hpp>

VantorNSResolver::~VantorNSResolver() = default;
