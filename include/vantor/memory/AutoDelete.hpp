// A scope guard that owns one heap object until it is released.
#pragma once

#include <cstddef>

/// Owns one object from its allocation until ownership moves (`release`),
/// deleting it with its own `delete` otherwise.
template <class T>
class AutoDelete {
public:
  explicit AutoDelete(T* p = nullptr) : ptr_(p) {}
  ~AutoDelete() { delete ptr_; }
  AutoDelete(const AutoDelete&) = delete;
  AutoDelete& operator=(const AutoDelete&) = delete;

  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  /// Deletes the held object (if any) and takes `p`.
  void set(T* p) {
    if (p != ptr_) {
      delete ptr_;
      ptr_ = p;
    }
  }
  /// Gives the object away; the guard then holds null.
  T* release() {
    T* p = ptr_;
    ptr_ = nullptr;
    return p;
  }

private:
  T* ptr_;
};

/// As `AutoDelete`, for arrays allocated with `new[]`.
template <class T>
class AutoDeleteArray {
public:
  explicit AutoDeleteArray(T* p = nullptr) : ptr_(p) {}
  ~AutoDeleteArray() { delete[] ptr_; }
  AutoDeleteArray(const AutoDeleteArray&) = delete;
  AutoDeleteArray& operator=(const AutoDeleteArray&) = delete;

  T* get() const { return ptr_; }
  T& operator[](std::size_t i) const { return ptr_[i]; }
  T* release() {
    T* p = ptr_;
    ptr_ = nullptr;
    return p;
  }

private:
  T* ptr_;
};
