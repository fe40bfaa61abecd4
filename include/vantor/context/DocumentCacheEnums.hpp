// The validation modes of the document cache, declared here so that the
// static context can name them; `DocumentCache` derives from it.
#pragma once

/// Holds `DocumentCache::ValidationMode`.
struct DocumentCacheEnums {
  enum ValidationMode { VALIDATION_STRICT = 0, VALIDATION_LAX = 1, VALIDATION_SKIP = 2 };
};
