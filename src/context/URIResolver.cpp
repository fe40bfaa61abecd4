// The extension point through which documents and collections are found by URI.
#include <vantor/context/URIResolver.hpp>

URIResolver::~URIResolver() = default;
