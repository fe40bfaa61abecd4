// The full-text selection tree's base: every word search, combination and
// positional filter is one of these.
#pragma once

#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/fulltext/AllMatches.hpp>
#include <vantor/memory/VantorAllocator.hpp>

#include <cstddef>
#include <vector>

class StaticContext;
class XPath2MemoryManager;
struct FTContext;

/// Selections live in the query's arena, as expression nodes do: made with
/// `new (mm)`, never deleted one by one (the releaser gives a tree back
/// early). Both static passes return what takes the receiver's place.
class FTSelection : public LocationInfo {
public:
  /// The selection types 0 to 12, fixed by each class.
  enum Type : int {
#define VANTOR_FT_SELECTION(type, cls) type,
#include <vantor/ast/FTSelectionTypes.def>
#undef VANTOR_FT_SELECTION
  };
  /// How many types the list has; a value at or above it is an application's own.
  static constexpr int TYPE_COUNT = 0
#define VANTOR_FT_SELECTION(type, cls) +1
#include <vantor/ast/FTSelectionTypes.def>
#undef VANTOR_FT_SELECTION
      ;

  FTSelection(Type type, XPath2MemoryManager* mm);
  virtual ~FTSelection();
  FTSelection(const FTSelection&) = delete;
  FTSelection& operator=(const FTSelection&) = delete;

  static void* operator new(std::size_t size, XPath2MemoryManager* mm);
  static void operator delete(void* p, XPath2MemoryManager* mm);
  /// Never frees: the arena owns every selection.
  static void operator delete(void* p);

  Type getType() const {
    return type_;
  }
  XPath2MemoryManager* getMemoryManager() const {
    return memMgr_;
  }
  const StaticAnalysis& getStaticAnalysis() const {
    return staticAnalysis_;
  }
  StaticAnalysis& getStaticAnalysis() {
    return staticAnalysis_;
  }

  /// Resolves the operands; returns this selection.
  virtual FTSelection* staticResolution(StaticContext* context) = 0;
  /// Rebuilds the analysis from the operands' (typed already); `context` may be null.
  virtual FTSelection* staticTypingImpl(StaticContext* context) = 0;
  /// What to run in this selection's place: itself, a new tree built in the
  /// memory manager of `context->context` (this one is left as it is), or
  /// null when it can never match. New nodes carry their operands' analyses.
  virtual FTSelection* optimize(FTContext* context) const = 0;
  /// A new stream of this selection's matches in `context`'s node; null when
  /// it can have none there.
  virtual AllMatchesPtr execute(FTContext* context) const = 0;

protected:
  /// Located here and typed from its operands: the end of every rewrite.
  FTSelection* finishRewrite(FTSelection* rewritten) const;

  StaticAnalysis staticAnalysis_;

private:
  Type type_;
  XPath2MemoryManager* memMgr_;
};

typedef std::vector<FTSelection*, VantorAllocator<FTSelection*>> VectorOfFTSelections;

/// The selection as a `T` after testing its type with `T::isInstance`; null
/// gives null. A selection of another type is an internal error.
template <class T>
T* ftCast(FTSelection* selection) {
  if (selection != nullptr && !T::isInstance(selection))
    vantorRaiseInternal(u"ftCast to a selection of another type", __FILE__, __LINE__);
  return static_cast<T*>(selection);
}

/// The selection as a `T` when it is of `T`'s type, else null.
template <class T>
T* ftCastIf(FTSelection* selection) {
  return selection != nullptr && T::isInstance(selection) ? static_cast<T*>(selection) : nullptr;
}

template <class T>
const T* ftCast(const FTSelection* selection) {
  return ftCast<T>(const_cast<FTSelection*>(selection));
}

template <class T>
const T* ftCastIf(const FTSelection* selection) {
  return ftCastIf<T>(const_cast<FTSelection*>(selection));
}
