// What a closure captured when it was made, shared by the pull and the push
// closures, and the hand-over that lets a closure finish in another's stead.
#pragma once

#include <vantor/context/impl/VarStoreImpl.hpp>
#include <vantor/memory/ReferenceCounted.hpp>

#include <cstddef>
#include <memory>

class ClosureScope;
class DocumentCache;
class DynamicContext;
class Item;
class StaticAnalysis;

/// The context item, position and size of the moment of capture and the
/// values of the variables an expression uses; for a function call's body
/// also the call's parameters and the document cache of the function's module.
class ClosureCapture {
public:
  /// Captures the focus of `context` and, from its store, the variables `analysis` uses.
  ClosureCapture(const StaticAnalysis& analysis, DynamicContext* context);
  /// A function body's capture: `scope`, the call's parameters and the
  /// context's store now, is owned and read in place; what it does not bind
  /// is captured (everything, for a null scope). `documents` (null: the
  /// context's) is installed on each run; so is the default template mode
  /// when `defaultMode` is set (the body of a function other than a template).
  ClosureCapture(const StaticAnalysis& analysis, DynamicContext* context, std::unique_ptr<VarStoreImpl> scope,
                 DocumentCache* documents, bool defaultMode);
  ~ClosureCapture();
  ClosureCapture(const ClosureCapture&) = delete;
  ClosureCapture& operator=(const ClosureCapture&) = delete;

  /// Makes this capture, taken while `outer` was installed, independent of
  /// `outer`, so that it can finish `outer`'s work after `outer` is gone: the
  /// bindings it would read through `outer`'s stores become its own, and
  /// `outer`'s document cache and default mode stay in force where it has
  /// none of its own.
  /// A tail call thus costs no stack and keeps no chain of callers alive.
  void takeOver(const ClosureCapture& outer);

private:
  friend class ClosureScope;

  bool owns(const VariableStore* store) const { return store == &varStore_ || store == scope_.get(); }

  RefCountPointer<const Item> contextItem_;
  std::size_t contextPosition_;
  std::size_t contextSize_;
  std::unique_ptr<VarStoreImpl> scope_;
  VarStoreImpl varStore_;
  DocumentCache* documents_ = nullptr;
  bool defaultMode_ = false;
};
