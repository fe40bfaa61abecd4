// A block of a Xerces-C memory manager held until the object placed in it is made.
#pragma once

#include <xercesc/framework/MemoryManager.hpp>

/// The DOM interface's objects live in blocks of the caller's memory
/// manager; a constructor that fails gives its block back through this guard.
class BlockGuard {
public:
  BlockGuard(XERCES_CPP_NAMESPACE::MemoryManager* mm, XMLSize_t size) : mm_(mm), block_(mm->allocate(size)) {}
  ~BlockGuard() {
    if (block_ != nullptr) mm_->deallocate(block_);
  }
  BlockGuard(const BlockGuard&) = delete;
  BlockGuard& operator=(const BlockGuard&) = delete;

  void* get() const { return block_; }
  /// The object made in the block, which from now on is its own.
  template <class T>
  T* keep(T* object) {
    block_ = nullptr;
    return object;
  }

private:
  XERCES_CPP_NAMESPACE::MemoryManager* mm_;
  void* block_;
};
