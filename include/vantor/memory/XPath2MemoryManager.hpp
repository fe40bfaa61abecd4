// The arena interface every query-time object is allocated from.
#pragma once

#include <vantor/memory/ReferenceCounted.hpp>

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMNode;
XERCES_CPP_NAMESPACE_END

class ATDecimalOrDerived;
class Collation;
class CollationHelper;
class StringPool;
class VantorNSResolver;
class VariableTypeStore;

/// An arena: blocks handed out stay valid until `reset` or destruction frees
/// them all at once; nothing allocated here needs to be freed one by one.
/// Strings of up to 100 code units are interned, so two pooled strings of one
/// arena are equal exactly when their addresses are.
class XPath2MemoryManager : public XERCES_CPP_NAMESPACE::MemoryManager {
public:
  ~XPath2MemoryManager() override;

  XERCES_CPP_NAMESPACE::MemoryManager* getExceptionMemoryManager() override = 0;
  void* allocate(XMLSize_t size) override = 0;
  void deallocate(void* p) override = 0;

  /// Frees every block and starts again empty.
  virtual void reset() = 0;

  /// The pooled copy of a string; null for null, the shared zero-length
  /// string for "".
  virtual const XMLCh* getPooledString(const XMLCh* src) = 0;
  /// As above over the first `length` units of `src`, which need not be terminated.
  virtual const XMLCh* getPooledString(const XMLCh* src, unsigned int length) = 0;
  /// As above from null-terminated UTF-8.
  virtual const XMLCh* getPooledString(const char* src) = 0;

  /// A collation over `helper`, allocated in this arena.
  virtual Collation* createCollation(CollationHelper* helper) = 0;
  /// A namespace resolver over a DOM node (no parent), allocated in this arena.
  virtual VantorNSResolver* createNSResolver(XERCES_CPP_NAMESPACE::DOMNode* resolverNode) = 0;
  /// A variable type store allocated in, and allocating from, this arena.
  virtual VariableTypeStore* createVariableTypeStore() = 0;
  /// The cached xs:integer item for `value`; it lives until the arena is reset.
  virtual RefCountPointer<const ATDecimalOrDerived> createInteger(int value) = 0;

  /// Writes the arena's counters to standard output.
  virtual void dumpStatistics() const = 0;
  virtual unsigned long getAllocatedObjectCount() const = 0;
  virtual unsigned long getTotalAllocatedMemory() const = 0;
  virtual const StringPool* getStringPool() const = 0;
};
