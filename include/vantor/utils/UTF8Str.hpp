// Converts XMLCh text to UTF-8 for output and for C interfaces.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class MemoryManager;
XERCES_CPP_NAMESPACE_END

/// Owns a UTF-8 copy of a null-terminated `XMLCh` string (null gives "").
/// The buffer comes from `mm`, or from the heap when `mm` is null.
/// Transcoding errors of Xerces-C reach the caller unchanged.
class UTF8Str {
public:
  explicit UTF8Str(const XMLCh* text, XERCES_CPP_NAMESPACE::MemoryManager* mm = nullptr);
  ~UTF8Str();
  UTF8Str(const UTF8Str&) = delete;
  UTF8Str& operator=(const UTF8Str&) = delete;

  const char* str() const { return str_; }
  const char* utf8() const { return str_; }

private:
  char* str_;
  XERCES_CPP_NAMESPACE::MemoryManager* mm_;
};
