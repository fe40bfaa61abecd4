// The base of every lazy result iterator, with the tail protocol by which an
// iterator replaces itself with its continuation.
#pragma once

#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/memory/ReferenceCounted.hpp>

#include <cstddef>

class DynamicContext;
class Item;
class Result;
class ResultBuffer;
class Sequence;

/// A lazy iterator. It belongs to exactly one `Result`, which deletes it.
/// Subclasses override at least one of `next` and `nextOrTail` (the defaults
/// call each other). The location is that of the expression that created it.
class ResultImpl : public LocationInfo {
public:
  /// `location` is copied; null leaves it empty.
  explicit ResultImpl(const LocationInfo* location) : LocationInfo(location != nullptr ? *location : LocationInfo()) {}
  virtual ~ResultImpl();
  ResultImpl(const ResultImpl&) = delete;
  ResultImpl& operator=(const ResultImpl&) = delete;

  /// Iterators come and go once per item of an enclosing loop: like items,
  /// they take their storage from the per-thread free lists.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  /// Building an iterator in storage of the caller's own.
  static void* operator new(std::size_t, void* where) noexcept { return where; }
  static void operator delete(void*, void*) noexcept {}

  /// The next item, or null at the end (and for ever after). The default
  /// follows `nextOrTail` continuations through the owner without nesting.
  virtual RefCountPointer<const Item> next(DynamicContext* context);
  /// Returns an item, or returns null after assigning to `tail` (the `Result`
  /// owning this iterator) the result that continues the sequence, an empty
  /// one at the end. That assignment deletes this iterator: after it, an
  /// implementation touches nothing of itself. The default calls `next`.
  virtual RefCountPointer<const Item> nextOrTail(Result& tail, DynamicContext* context);
  /// All remaining items, read with `next` into a sequence in the context's
  /// memory manager. Consumes the iterator: its owner is left empty.
  virtual Sequence toSequence(DynamicContext* context);
  /// Makes `into` a buffer over this iterator with the given maximum read
  /// count; the owner is left empty.
  virtual void toResultBuffer(unsigned int readCount, ResultBuffer& into);
  /// Discards up to `count` items; stops quietly at the end.
  virtual void skip(unsigned int count, DynamicContext* context);
  /// Sets `count` to the number of items left and returns true when that is
  /// known without reading them (a range, a materialised sequence); returns
  /// false otherwise. Reads nothing, but may create what a pull would.
  virtual bool countRemaining(unsigned long long& count, DynamicContext* context);
  /// A new iterator over the items still to come, independent of this one,
  /// when making it costs nothing (a range); null otherwise. Reads nothing,
  /// but may create what a pull would.
  virtual ResultImpl* copyRemaining(DynamicContext* context);

  /// The `Result` that owns this iterator, or null. Back link, not owning.
  Result* getOwner() const { return owner_; }

protected:
  /// The owner; raises an internal error for an iterator that no `Result` owns.
  Result& owner() const;

private:
  friend class Result;

  Result* owner_ = nullptr;
};
