// The interning table of an arena: equal short strings share one stored copy.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>

XERCES_CPP_NAMESPACE_BEGIN
class MemoryManager;
XERCES_CPP_NAMESPACE_END

/// Strings of up to `maxPooledLength` code units are stored once and handed
/// out by address; longer ones are copied each time. All storage comes from
/// the owning memory manager.
class StringPool {
public:
  static constexpr unsigned int maxPooledLength = 100;
  static constexpr unsigned int initialModulus = 233;

  explicit StringPool(XERCES_CPP_NAMESPACE::MemoryManager* mm);
  ~StringPool();
  StringPool(const StringPool&) = delete;
  StringPool& operator=(const StringPool&) = delete;

  const XMLCh* getPooledString(const XMLCh* src);
  const XMLCh* getPooledString(const XMLCh* src, unsigned int length);
  const XMLCh* getPooledString(const char* src);

  /// Writes the pool's counters to standard output.
  void dumpStatistics() const;

  unsigned int getCount() const { return count_; }
  unsigned int getHits() const { return hits_; }
  unsigned int getMisses() const { return misses_; }
  unsigned int getTooBig() const { return tooBig_; }
  unsigned int getModulus() const { return modulus_; }

  static uint32_t hash(const XMLCh* src, unsigned int length);

private:
  struct Bucket {
    const XMLCh* value;
    uint32_t length;
    uint32_t hash;
    Bucket* next;
  };

  const XMLCh* copyUnpooled(const XMLCh* src, unsigned int length);
  /// Looks up `src`; on a miss stores `owned` when given, else a new copy.
  const XMLCh* intern(const XMLCh* src, unsigned int length, XMLCh* owned);
  void resize();

  XERCES_CPP_NAMESPACE::MemoryManager* mm_;
  Bucket** bucketList_;
  uint32_t modulus_;
  uint32_t count_;
  uint32_t hits_;
  uint32_t misses_;
  uint32_t tooBig_;
};
