// Scope guard over the document cache of a dynamic context.
#include <vantor/context/AutoDocumentCacheReset.hpp>

#include <vantor/context/DynamicContext.hpp>

AutoDocumentCacheReset::AutoDocumentCacheReset(DynamicContext* context, DocumentCache* cache)
  : context_(context), saved_(context->getDocumentCache()) {
  if (cache != nullptr) context_->switchDocumentCache(cache);
}

AutoDocumentCacheReset::~AutoDocumentCacheReset() {
  context_->switchDocumentCache(saved_);
}
