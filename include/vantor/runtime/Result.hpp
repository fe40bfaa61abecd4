// The single-owner handle of a lazily evaluated sequence.
#pragma once

#include <vantor/memory/ReferenceCounted.hpp>
#include <vantor/memory/VantorAllocator.hpp>
#include <vantor/runtime/ResultImpl.hpp>

#include <vector>

class EmptyResult;
class Item;
class Sequence;

/// Owns at most one iterator. Copying or assigning moves the iterator and
/// leaves the source empty, even through a const reference; assigning a
/// result to itself (or to a handle of the same iterator) changes nothing.
/// An empty handle reads as the shared empty iterator, so every read on it
/// yields nothing.
class Result {
public:
  /// An empty result.
  Result() = default;
  /// A result of one item; empty when `item` is null.
  Result(const RefCountPointer<const Item>& item);
  /// A result over a copy of `sequence` (no location).
  Result(const Sequence& sequence);
  /// Takes `impl` over; another `Result` holding it is left empty. Null and
  /// the shared empty iterator give an empty handle.
  Result(ResultImpl* impl);
  Result(const Result& o);
  Result(Result&& o) noexcept;
  Result& operator=(const Result& o);
  Result& operator=(Result&& o) noexcept;
  ~Result();

  /// The held iterator, or the shared empty one; never null.
  ResultImpl* operator->() const { return impl_ != nullptr ? impl_ : getEmpty(); }
  /// The held iterator; null when empty.
  ResultImpl* get() const { return impl_; }
  bool isNull() const { return impl_ == nullptr; }

  /// The process-wide empty iterator; never deleted by a `Result`.
  static ResultImpl* getEmpty();

private:
  void adopt(ResultImpl* impl);
  void takeFrom(const Result& o);

  // Mutable: copying from a const reference moves the iterator.
  mutable ResultImpl* impl_ = nullptr;

  static EmptyResult _empty;
};

/// Function arguments: one `Result` per parameter.
typedef std::vector<Result, VantorAllocator<Result>> VectorOfResults;
