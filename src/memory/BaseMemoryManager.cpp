// The arena: every block carries a header linking it into a list, newest first.
#include <vantor/memory/BaseMemoryManager.hpp>

#include <vantor/context/impl/CollationImpl.hpp>
#include <vantor/context/impl/VantorNSResolverImpl.hpp>
#include <vantor/context/impl/VarTypeStoreImpl.hpp>
#include <vantor/exceptions/VantorException.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/items/impl/ATDecimalOrDerivedImpl.hpp>
#include <vantor/memory/StringPool.hpp>

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/RefHashTableOf.hpp>
#include <xercesc/util/XMLException.hpp>

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <limits>
#include <new>

// Hands out memory in blocks obtained from internal_allocate() and keeps them on a doubly linked
// list, so that one block can be freed alone or all of them at once. The string pool, built by
// initialise(), and the integer table, built on first use, take their storage from the same list.
// A derived class calls initialise() before use and releaseAll() at its end, because the
// destructor here frees nothing; reset() does both to start afresh.
XERCES_CPP_NAMESPACE_USE

// Padded to the strictest alignment so that user addresses stay aligned.
struct alignas(std::max_align_t) BaseMemoryManager::MemList {
  MemList* next;  // older block
  MemList* prev;  // newer block
  XMLSize_t size;
};

BaseMemoryManager::~BaseMemoryManager() = default;

MemoryManager* BaseMemoryManager::getExceptionMemoryManager() {
  return XMLPlatformUtils::fgMemoryManager;
}

void* BaseMemoryManager::allocate(XMLSize_t size) {
  void* raw = nullptr;
  // Adding the header to a size near the maximum would wrap to a tiny request, so such sizes skip
  // the allocation and fail like exhausted memory.
  if (size <= std::numeric_limits<XMLSize_t>::max() - sizeof(MemList)) {
    try {
      raw = internal_allocate(size + sizeof(MemList));
    } catch (const OutOfMemoryException&) {
      raw = nullptr;
    } catch (const std::bad_alloc&) {
      raw = nullptr;
    } catch (const XMLException&) {
      raw = nullptr;
    }
  }
  // Callers see one exception type however the source failed. It is raised before the counters and
  // the list change, so a failed request leaves the arena as it was.
  if (raw == nullptr) throw VantorException(54, u"BaseMemoryManager::allocate(): Out of memory");

  ++objectsAllocated_;
  totalMemoryAllocated_ += size;

  MemList* block = static_cast<MemList*>(raw);
  block->next = memList_;
  block->prev = nullptr;
  block->size = size;
  if (memList_ != nullptr) memList_->prev = block;
  memList_ = block;
  // The caller's address starts just past the header; deallocate() steps back by one MemList to
  // find it, so p must have come from allocate() on this arena.
  return block + 1;
}

void BaseMemoryManager::deallocate(void* p) {
  if (p == nullptr) return;
  MemList* block = static_cast<MemList*>(p) - 1;
  if (block->next != nullptr) block->next->prev = block->prev;
  // A block with no newer neighbour is the head of the list, so the head itself has to move on.
  if (block->prev != nullptr)
    block->prev->next = block->next;
  else
    memList_ = block->next;

  --objectsAllocated_;
  totalMemoryAllocated_ -= block->size;
  internal_deallocate(block);
}

void BaseMemoryManager::initialise() {
  memList_ = nullptr;
  objectsAllocated_ = 0;
  totalMemoryAllocated_ = 0;
  integerPool_ = nullptr;
  stringPool_ = nullptr;
  // The fields are cleared first because this call already links a block and counts it. The pool
  // is therefore part of the statistics.
  void* storage = allocate(sizeof(StringPool));
  try {
    stringPool_ = new (storage) StringPool(this);
  } catch (const VantorException&) {
    deallocate(storage);
    throw;
  }
}

void BaseMemoryManager::releaseAll() {
  // This must come first: the integer table is read here, and its storage is among the blocks
  // freed below.
  releaseIntegers();
  // The pool and its entries live in the blocks freed below.
  while (memList_ != nullptr) {
    // The link is read before the block that holds it is freed. No destructors run in this loop.
    MemList* next = memList_->next;
    internal_deallocate(memList_);
    memList_ = next;
  }
  stringPool_ = nullptr;
}

void BaseMemoryManager::reset() {
  releaseAll();
  initialise();
}

const XMLCh* BaseMemoryManager::getPooledString(const XMLCh* src) {
  return stringPool_->getPooledString(src);
}

const XMLCh* BaseMemoryManager::getPooledString(const XMLCh* src, unsigned int length) {
  return stringPool_->getPooledString(src, length);
}

const XMLCh* BaseMemoryManager::getPooledString(const char* src) {
  return stringPool_->getPooledString(src);
}

Collation* BaseMemoryManager::createCollation(CollationHelper* helper) {
  return new (allocate(sizeof(CollationImpl))) CollationImpl(this, helper);
}

VantorNSResolver* BaseMemoryManager::createNSResolver(DOMNode* resolverNode) {
  return new (this) VantorNSResolverImpl(this, resolverNode, nullptr);
}

VariableTypeStore* BaseMemoryManager::createVariableTypeStore() {
  return new (this) VarTypeStoreImpl(this);
}

RefCountPointer<const ATDecimalOrDerived> BaseMemoryManager::createInteger(int value) {
  // The table does not adopt its items, as they are reference counted and may outlive the cache in
  // a caller's hands.
  if (integerPool_ == nullptr) integerPool_ = new (this) IntegerTable(53, /*adoptElems=*/false, this);
  // The value sign-extended to 64 bits is the key.
  void* key = reinterpret_cast<void*>(static_cast<std::intptr_t>(static_cast<std::int64_t>(value)));
  if (ATDecimalOrDerivedImpl* cached = integerPool_->get(key)) return cached;
  ATDecimalOrDerivedImpl* item = new ATDecimalOrDerivedImpl(value);
  // Once the cache is full, new values are still served but not remembered, so repeated requests
  // for one of them give separate items.
  if (integerPool_->getCount() >= integerCacheLimit) return item;
  // This reference belongs to the cache. It is taken before the item is stored and given back if
  // storing fails, or later by releaseIntegers().
  item->incrementRefCount();
  try {
    integerPool_->put(key, item);
  } catch (const VantorException&) {
    item->decrementRefCount();
    throw;
  }
  return item;
}

void BaseMemoryManager::releaseIntegers() {
  if (integerPool_ == nullptr) return;
  // The cache drops its own reference; the table itself lives in the blocks.
  RefHashTableOfEnumerator<ATDecimalOrDerivedImpl, PtrHasher> items(integerPool_, false, this);
  while (items.hasMoreElements()) items.nextElement().decrementRefCount();
  // A null table makes the next createInteger() build a new one instead of touching freed storage.
  integerPool_ = nullptr;
}

void BaseMemoryManager::dumpStatistics() const {
  std::cout << "Memory statistics:" << std::endl;
  stringPool_->dumpStatistics();
  std::cout << "\tAllocated objects: " << objectsAllocated_ << std::endl;
  std::cout << "\tTotal Memory Allocated: " << totalMemoryAllocated_ << std::endl;
}
