// The arena implementation: a doubly linked list of every block handed out.
#pragma once

#include <vantor/memory/XPath2MemoryManager.hpp>

#include <cstdint>

XERCES_CPP_NAMESPACE_BEGIN
template <class TVal, class THasher>
class RefHashTableOf;
class PtrHasher;
XERCES_CPP_NAMESPACE_END

class ATDecimalOrDerivedImpl;

/// Keeps every block in a list so that `releaseAll` frees them at once.
/// Subclasses supply the raw storage.
class BaseMemoryManager : public XPath2MemoryManager {
public:
  ~BaseMemoryManager() override;

  XERCES_CPP_NAMESPACE::MemoryManager* getExceptionMemoryManager() override;
  /// Raises `VantorException` (code 54) when the underlying storage is
  /// exhausted; the arena is then unchanged.
  void* allocate(XMLSize_t size) override;
  /// Null is ignored; anything else must come from this arena.
  void deallocate(void* p) override;
  void reset() override;

  const XMLCh* getPooledString(const XMLCh* src) override;
  const XMLCh* getPooledString(const XMLCh* src, unsigned int length) override;
  const XMLCh* getPooledString(const char* src) override;

  Collation* createCollation(CollationHelper* helper) override;
  VantorNSResolver* createNSResolver(XERCES_CPP_NAMESPACE::DOMNode* resolverNode) override;
  VariableTypeStore* createVariableTypeStore() override;
  /// Cached for the arena's life, up to `integerCacheLimit` distinct values;
  /// later values get a new item each time, so a long count through the
  /// integers never grows the arena. At `reset` or destruction the cache
  /// drops its references; an item still referenced elsewhere then outlives
  /// the cache (its texts are static).
  RefCountPointer<const ATDecimalOrDerived> createInteger(int value) override;
  static constexpr XMLSize_t integerCacheLimit = 1024;

  void dumpStatistics() const override;
  unsigned long getAllocatedObjectCount() const override { return objectsAllocated_; }
  unsigned long getTotalAllocatedMemory() const override { return totalMemoryAllocated_; }
  const StringPool* getStringPool() const override { return stringPool_; }

protected:
  BaseMemoryManager() = default;

  void initialise();
  void releaseAll();

  virtual void* internal_allocate(XMLSize_t size) = 0;
  virtual void internal_deallocate(void* p) = 0;

private:
  struct MemList;

  void releaseIntegers();
  using IntegerTable = XERCES_CPP_NAMESPACE::RefHashTableOf<ATDecimalOrDerivedImpl, XERCES_CPP_NAMESPACE::PtrHasher>;

  MemList* memList_ = nullptr;
  uint64_t objectsAllocated_ = 0;
  uint64_t totalMemoryAllocated_ = 0;
  StringPool* stringPool_ = nullptr;
  IntegerTable* integerPool_ = nullptr;
};
