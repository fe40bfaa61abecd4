// Interning table: open hashing with chains, grown at three quarters full.
#include <vantor/memory/StringPool.hpp>

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUTF8Transcoder.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <vector>

// Keeps one copy of each string up to maxPooledLength units, so that equal pooled strings share an
// address. The wide overloads pass their text straight on, while the narrow one first transcodes
// UTF-8 into a buffer that the table may take over. All of them end in intern(), which searches
// one hash chain and adds an entry on a miss. Empty strings map to a shared constant, and longer
// strings are copied without being entered. All storage comes from the memory manager given at
// construction.
XERCES_CPP_NAMESPACE_USE

namespace {

// Returns an arena buffer unless ownership is taken, whatever is raised in between.
class BufferGuard {
public:
  BufferGuard(MemoryManager* mm, XMLCh* buf) : mm_(mm), buf_(buf) {}
  ~BufferGuard() {
    if (buf_ != nullptr) mm_->deallocate(buf_);
  }
  BufferGuard(const BufferGuard&) = delete;
  BufferGuard& operator=(const BufferGuard&) = delete;
  XMLCh* get() const { return buf_; }
  // After this the destructor does nothing, and the caller owns the buffer.
  XMLCh* release() {
    XMLCh* b = buf_;
    buf_ = nullptr;
    return b;
  }

private:
  MemoryManager* mm_;
  XMLCh* buf_;
};

bool sameUnits(const XMLCh* a, const XMLCh* b, unsigned int length) {
  return a == b || std::memcmp(a, b, length * sizeof(XMLCh)) == 0;
}

}  // namespace

StringPool::StringPool(MemoryManager* mm)
  : mm_(mm), bucketList_(nullptr), modulus_(initialModulus), count_(0), hits_(0), misses_(0), tooBig_(0) {
  bucketList_ = static_cast<Bucket**>(mm_->allocate(modulus_ * sizeof(Bucket*)));
  // Zeroed slots are empty chains, which the lookup and the destructor rely on.
  std::memset(bucketList_, 0, modulus_ * sizeof(Bucket*));
}

StringPool::~StringPool() {
  for (uint32_t i = 0; i < modulus_; ++i) {
    Bucket* b = bucketList_[i];
    while (b != nullptr) {
      // The link has to be read before its bucket is freed.
      Bucket* next = b->next;
      mm_->deallocate(const_cast<XMLCh*>(b->value));
      mm_->deallocate(b);
      b = next;
    }
  }
  mm_->deallocate(bucketList_);
}

uint32_t StringPool::hash(const XMLCh* src, unsigned int length) {
  uint32_t h = 0;
  // The top byte is added back because the multiplication would otherwise push it out of 32 bits.
  // For "ab" the steps are 97, then 97 * 38 + 0 + 98 = 3784. Overflow simply wraps, as the type is
  // unsigned.
  for (unsigned int i = 0; i < length; ++i) h = h * 38 + (h >> 24) + static_cast<uint32_t>(src[i]);
  return h;
}

const XMLCh* StringPool::getPooledString(const XMLCh* src) {
  if (src == nullptr) return nullptr;
  // The constant is not arena memory, so a result of this function must not be handed to
  // deallocate() blindly.
  if (*src == 0) return XMLUni::fgZeroLenString;
  return getPooledString(src, static_cast<unsigned int>(XMLString::stringLen(src)));
}

const XMLCh* StringPool::getPooledString(const XMLCh* src, unsigned int length) {
  if (src == nullptr) return nullptr;
  if (length == 0) return XMLUni::fgZeroLenString;
  // Two requests for the same long text give two copies, so comparing addresses proves equality
  // only for strings within the limit.
  if (length > maxPooledLength) {
    ++tooBig_;
    return copyUnpooled(src, length);
  }
  return intern(src, length, nullptr);
}

const XMLCh* StringPool::getPooledString(const char* src) {
  if (src == nullptr) return nullptr;
  if (*src == 0) return XMLUni::fgZeroLenString;

  // For "abc" this is 4 bytes and a buffer of 4 units.
  const XMLSize_t byteCount = std::strlen(src) + 1;  // the terminator is transcoded too
  BufferGuard buffer(mm_, static_cast<XMLCh*>(mm_->allocate(byteCount * sizeof(XMLCh))));
  std::vector<unsigned char> charSizes(byteCount);
  XMLUTF8Transcoder transcoder(XMLUni::fgUTF8EncodingString, 512, XMLPlatformUtils::fgMemoryManager);

  XMLSize_t eaten = 0;
  XMLSize_t produced = 0;
  const XMLByte* bytes = reinterpret_cast<const XMLByte*>(src);
  // One call may stop before the input is used up, so the loop resumes at the offsets reached so
  // far.
  while (eaten < byteCount) {
    XMLSize_t eatenNow = 0;
    const XMLSize_t made = transcoder.transcodeFrom(bytes + eaten, byteCount - eaten, buffer.get() + produced,
                                                    byteCount - produced, eatenNow, charSizes.data());
    // Without progress the loop would never end.
    if (eatenNow == 0) break;  // an incomplete sequence before the terminator
    eaten += eatenNow;
    produced += made;
  }
  // Each byte yields at most one unit, so the buffer always has room for a terminator.
  buffer.get()[std::min(produced, byteCount - 1)] = 0;

  // The length is measured again because a multi-byte sequence yields fewer units than bytes.
  const unsigned int length = static_cast<unsigned int>(XMLString::stringLen(buffer.get()));
  if (length == 0) return XMLUni::fgZeroLenString;
  if (length > maxPooledLength) {
    ++tooBig_;
    return buffer.release();
  }
  // The buffer is both the text to look up and the storage to keep, so a miss needs no second
  // copy.
  const XMLCh* pooled = intern(buffer.get(), length, buffer.get());
  // Getting the same address back means the table now owns the buffer. Otherwise an equal string
  // was already there and the guard frees this one.
  if (pooled == buffer.get()) buffer.release();
  return pooled;
}

const XMLCh* StringPool::copyUnpooled(const XMLCh* src, unsigned int length) {
  XMLCh* copy = static_cast<XMLCh*>(mm_->allocate((length + 1) * sizeof(XMLCh)));
  std::memcpy(copy, src, length * sizeof(XMLCh));
  copy[length] = 0;
  return copy;
}

// A non-null owned buffer must hold src with its terminator and come from the same manager, since
// a new entry keeps it and the destructor frees it.
const XMLCh* StringPool::intern(const XMLCh* src, unsigned int length, XMLCh* owned) {
  const uint32_t h = hash(src, length);
  for (Bucket* b = bucketList_[h % modulus_]; b != nullptr; b = b->next) {
    // The length is compared first, so the memory comparison stays within both strings.
    if (b->length == length && sameUnits(b->value, src, length)) {
      ++hits_;
      return b->value;
    }
  }

  ++misses_;
  // With 7 slots the limit is 21 >> 2 = 5, so the sixth distinct string triggers growth. This
  // precedes the choice of slot below, which depends on the modulus.
  if (count_ >= ((modulus_ * 3) >> 2)) resize();

  // Allocate the entry first: if it fails, a caller-owned buffer stays the caller's.
  Bucket* entry = static_cast<Bucket*>(mm_->allocate(sizeof(Bucket)));
  const XMLCh* value = owned;
  if (value == nullptr) {
    // The guard only passes the address back to the manager, so the cast is enough to return the
    // entry if copying the text fails.
    BufferGuard entryGuard(mm_, reinterpret_cast<XMLCh*>(entry));
    value = copyUnpooled(src, length);
    entryGuard.release();
  }
  Bucket*& head = bucketList_[h % modulus_];
  *entry = Bucket{value, length, h, head};
  head = entry;
  ++count_;
  return value;
}

void StringPool::resize() {
  // Doubling and adding one keeps the modulus odd, for example 7, 15, 31.
  const uint32_t newModulus = modulus_ * 2 + 1;
  // The new table is obtained before any bucket moves, so a failure here leaves the old one
  // intact.
  Bucket** newList = static_cast<Bucket**>(mm_->allocate(newModulus * sizeof(Bucket*)));
  std::memset(newList, 0, newModulus * sizeof(Bucket*));
  for (uint32_t i = 0; i < modulus_; ++i) {
    Bucket* b = bucketList_[i];
    while (b != nullptr) {
      Bucket* next = b->next;
      // The stored hash spares reading the strings again. Buckets are relinked, not copied, so
      // string addresses handed out earlier stay valid.
      Bucket*& head = newList[b->hash % newModulus];
      b->next = head;
      head = b;
      b = next;
    }
  }
  mm_->deallocate(bucketList_);
  bucketList_ = newList;
  modulus_ = newModulus;
}

void StringPool::dumpStatistics() const {
  unsigned int emptyBuckets = 0;
  unsigned int maxBucket = 0;
  for (uint32_t i = 0; i < modulus_; ++i) {
    unsigned int length = 0;
    for (const Bucket* b = bucketList_[i]; b != nullptr; b = b->next) ++length;
    if (length == 0) ++emptyBuckets;
    if (length > maxBucket) maxBucket = length;
  }
  std::cout << "\tStringPool count:         " << count_ << std::endl;
  std::cout << "\tStringPool hits:          " << hits_ << std::endl;
  std::cout << "\tStringPool misses:        " << misses_ << std::endl;
  std::cout << "\tStringPool too big:       " << tooBig_ << std::endl;
  std::cout << "\tStringPool modulo:        " << modulus_ << std::endl;
  std::cout << "\tStringPool empty buckets: " << emptyBuckets << std::endl;
  std::cout << "\tStringPool max buckets:   " << maxBucket << std::endl;
}
