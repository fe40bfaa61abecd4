// Scope guard over the document cache of a dynamic context.
#pragma once

class DocumentCache;
class DynamicContext;

/// Saves the cache in force, installs `cache` without handing it over (null
/// keeps the cache in force), and puts the saved one back at destruction,
/// also when an exception passes. The cache stays its owner's, which must
/// outlive the guard.
class AutoDocumentCacheReset {
public:
  AutoDocumentCacheReset(DynamicContext* context, DocumentCache* cache);
  ~AutoDocumentCacheReset();
  AutoDocumentCacheReset(const AutoDocumentCacheReset&) = delete;
  AutoDocumentCacheReset& operator=(const AutoDocumentCacheReset&) = delete;

private:
  DynamicContext* context_;
  DocumentCache* saved_;
};
