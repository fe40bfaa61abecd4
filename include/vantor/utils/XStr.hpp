// Converts UTF-8 text to XMLCh.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class MemoryManager;
XERCES_CPP_NAMESPACE_END

/// Owns an `XMLCh` copy of null-terminated UTF-8 text (null gives "").
/// The buffer comes from `mm`, or from the heap when `mm` is null;
/// `adopt` hands it to the caller, who frees it with that same manager.
class XStr {
public:
  explicit XStr(const char* text, XERCES_CPP_NAMESPACE::MemoryManager* mm = nullptr);
  ~XStr();
  XStr(const XStr&) = delete;
  XStr& operator=(const XStr&) = delete;

  const XMLCh* str() const { return str_; }
  /// Gives the buffer away; the object then holds null.
  XMLCh* adopt();

private:
  XMLCh* str_;
  XERCES_CPP_NAMESPACE::MemoryManager* mm_;
};
