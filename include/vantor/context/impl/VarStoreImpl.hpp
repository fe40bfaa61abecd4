// A chain of variable bindings over a parent store: the dynamic context's
// globals, a function call's arguments, a closure's captured variables.
#pragma once

#include <vantor/context/VariableStore.hpp>
#include <vantor/runtime/ResultBuffer.hpp>

class StaticAnalysis;
class XPath2MemoryManager;

/// Bindings are a singly linked list, newest first; a lookup that finds
/// nothing asks the parent. Values are shared result buffers, so they outlive
/// the store as long as a reader exists. Names are pooled in the store's
/// memory manager, which must outlive the store.
class VarStoreImpl : public VariableStore {
public:
  /// `parent` is not owned and may be null.
  VarStoreImpl(XPath2MemoryManager* mm, const VariableStore* parent);
  /// A copy into `mm` sharing `other`'s buffers and parent; the bindings end
  /// up in reverse order.
  VarStoreImpl(const VarStoreImpl& other, XPath2MemoryManager* mm);
  ~VarStoreImpl() override;
  VarStoreImpl(const VarStoreImpl&) = delete;
  VarStoreImpl& operator=(const VarStoreImpl&) = delete;

  Result getVar(const XMLCh* namespaceURI, const XMLCh* name) const override;
  void getInScopeVariables(VariableNames& variables) const override;

  /// Binds (or rebinds) a variable; `value` is buffered for `readCount`
  /// readers (`ResultBufferImpl::UNLIMITED_COUNT` for any number) and left empty.
  void setVar(const XMLCh* namespaceURI, const XMLCh* name, const Result& value, unsigned int readCount);
  /// Captures from `store` the value of every variable that `analysis` uses,
  /// readable any number of times; `store` becomes the parent when there is none yet.
  void cacheVariableStore(const StaticAnalysis& analysis, const VariableStore* store);
  /// The same capture, leaving the parent as it is.
  void captureVariables(const StaticAnalysis& analysis, const VariableStore* store);
  /// The same capture of only the variables that `bound` has no binding of itself.
  void captureVariablesUnboundIn(const StaticAnalysis& analysis, const VariableStore* store, const VarStoreImpl& bound);
  /// Removes every binding.
  void clear();
  /// Shares each binding of `other` whose name this store does not bind, for
  /// a store that is to stop reading through `other`.
  void shareBindingsUnboundHere(const VarStoreImpl& other);

  const VariableStore* getParent() const { return parent_; }
  /// `parent` is not owned and may be null.
  void setParent(const VariableStore* parent) { parent_ = parent; }

private:
  struct VarEntry;

  VarEntry* find(const XMLCh* namespaceURI, const XMLCh* name) const;

  VarEntry* first_ = nullptr;
  const VariableStore* parent_;
  XPath2MemoryManager* mm_;
};
