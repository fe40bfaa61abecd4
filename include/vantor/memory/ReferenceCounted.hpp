// Intrusive, non-atomic reference counts for items, shared buffers and event generators.
#pragma once

#include <cstddef>
#include <utility>

/// Base of reference-counted objects. Counts are not atomic: an object is
/// used by one thread at a time.
class ReferenceCounted {
public:
  ReferenceCounted() = default;
  ReferenceCounted(const ReferenceCounted&) : refCount_(0) {}
  ReferenceCounted& operator=(const ReferenceCounted&) { return *this; }
  // Inline, so that releasing an item does not call through every base; pure,
  // so that the compiler never guesses a release deletes a bare base.
  virtual ~ReferenceCounted() = 0;

  void incrementRefCount() const { ++refCount_; }
  /// Drops one reference and deletes the object when none is left. Inline and
  /// not virtual: a release is one decrement, and one call only for the last.
  void decrementRefCount() const {
    if (--refCount_ == 0) delete this;
  }

  unsigned int getRefCount() const { return refCount_; }

protected:
  mutable unsigned int refCount_ = 0;
};

inline ReferenceCounted::~ReferenceCounted() = default;

/// A smart pointer holding one reference to a `ReferenceCounted` object, or null.
template <class T>
class RefCountPointer {
public:
  RefCountPointer(T* p = nullptr) : ptr_(p) {
    if (ptr_ != nullptr) ptr_->incrementRefCount();
  }
  template <class U>
  RefCountPointer(const RefCountPointer<U>& o) : ptr_(o.get()) {
    if (ptr_ != nullptr) ptr_->incrementRefCount();
  }
  RefCountPointer(const RefCountPointer& o) : ptr_(o.ptr_) {
    if (ptr_ != nullptr) ptr_->incrementRefCount();
  }
  RefCountPointer(RefCountPointer&& o) noexcept : ptr_(o.ptr_) { o.ptr_ = nullptr; }
  // Moving between pointer types hands the reference over without touching the count.
  template <class U>
  RefCountPointer(RefCountPointer<U>&& o) noexcept : ptr_(o.release()) {}
  ~RefCountPointer() {
    if (ptr_ != nullptr) ptr_->decrementRefCount();
  }

  RefCountPointer& operator=(const RefCountPointer& o) {
    if (ptr_ != o.ptr_) {
      T* old = ptr_;
      ptr_ = o.ptr_;
      if (ptr_ != nullptr) ptr_->incrementRefCount();
      if (old != nullptr) old->decrementRefCount();
    }
    return *this;
  }
  RefCountPointer& operator=(RefCountPointer&& o) noexcept {
    if (this != &o) {
      T* old = ptr_;
      ptr_ = o.ptr_;
      o.ptr_ = nullptr;
      if (old != nullptr) old->decrementRefCount();
    }
    return *this;
  }
  template <class U>
  RefCountPointer& operator=(const RefCountPointer<U>& o) {
    return *this = RefCountPointer(o);
  }

  T* get() const { return ptr_; }
  /// Gives up this pointer's reference without dropping it: the caller owns it.
  T* release() noexcept {
    T* p = ptr_;
    ptr_ = nullptr;
    return p;
  }
  T* operator->() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  bool isNull() const { return ptr_ == nullptr; }
  bool notNull() const { return ptr_ != nullptr; }
  explicit operator bool() const { return ptr_ != nullptr; }

  template <class U>
  bool operator==(const RefCountPointer<U>& o) const { return ptr_ == o.get(); }
  template <class U>
  bool operator!=(const RefCountPointer<U>& o) const { return ptr_ != o.get(); }
  bool operator==(std::nullptr_t) const { return ptr_ == nullptr; }
  bool operator!=(std::nullptr_t) const { return ptr_ != nullptr; }

private:
  T* ptr_;
};
