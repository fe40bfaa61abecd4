// The document cache interface.
#include <vantor/schema/DocumentCache.hpp>

const XMLCh DocumentCache::g_szUntyped[] = u"untyped";

DocumentCache::~DocumentCache() = default;
