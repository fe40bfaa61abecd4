// The generic scoped table behind the compile-time variable stores.
#pragma once

#include <vantor/context/Scope.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/util/StringPool.hpp>

#include <cassert>

/// A global scope plus a stack of pushed scopes, keyed by local name and
/// namespace URI. Each URI is numbered once (from 1, in order of first
/// declaration), so lookups hash the name and compare an integer. A null
/// URI is the empty one. Everything lives in the memory manager.
template <class T>
class VariableStoreTemplate {
public:
  typedef VarHashEntry<T> Entry;
  typedef Scope<T> StoreScope;

  explicit VariableStoreTemplate(XPath2MemoryManager* mm)
    : uriPool_(new (mm) XERCES_CPP_NAMESPACE::XMLStringPool(17, mm)),
      memMgr_(mm),
      global_(new (mm) StoreScope(mm, StoreScope::GLOBAL_SCOPE)) {}
  ~VariableStoreTemplate() {
    clear();
    delete global_;
    delete uriPool_;
  }
  VariableStoreTemplate(const VariableStoreTemplate&) = delete;
  VariableStoreTemplate& operator=(const VariableStoreTemplate&) = delete;

  /// Pushes a scope of the given type.
  void addScope(typename StoreScope::Type type) {
    StoreScope* scope = new (memMgr_) StoreScope(memMgr_, type);
    scope->setNext(current_);
    current_ = scope;
  }
  /// Removes the innermost pushed scope with its entries; one must exist.
  void removeScope() { delete popScope(); }
  /// Unlinks the innermost pushed scope and gives it to the caller, who deletes it.
  StoreScope* popScope() {
    assert(current_ != nullptr && "a scope was pushed before it is removed");
    StoreScope* scope = current_;
    current_ = scope->getNext();
    return scope;
  }
  /// Removes every pushed scope and every global entry.
  void clear() {
    while (current_ != nullptr) removeScope();
    global_->removeAll();
  }

  /// Declares in the innermost pushed scope (one must exist), replacing a
  /// declaration of the same name there.
  void declareVar(const XMLCh* namespaceURI, const XMLCh* name, const T& value) {
    assert(current_ != nullptr && "a scope was pushed before a variable is declared");
    current_->put(uriId(namespaceURI), memMgr_->getPooledString(name), new (memMgr_) VarHashEntryImpl<T>(value));
  }
  void setGlobalVar(const XMLCh* namespaceURI, const XMLCh* name, const T& value) {
    const unsigned int id = uriId(namespaceURI);
    if (Entry* entry = global_->get(id, name)) {
      entry->setValue(value);
      return;
    }
    global_->put(id, memMgr_->getPooledString(name), new (memMgr_) VarHashEntryImpl<T>(value));
  }

  /// The innermost visible declaration: pushed scopes from the innermost
  /// outwards, stopping after the first local scope, then the global scope.
  Entry* getVar(const XMLCh* namespaceURI, const XMLCh* name) const {
    const unsigned int id = uriPool_->getId(nonNull(namespaceURI));
    if (id == 0) return nullptr;
    for (StoreScope* scope = current_; scope != nullptr; scope = scope->getNext()) {
      if (Entry* entry = scope->get(id, name)) return entry;
      if (scope->getType() == StoreScope::LOCAL_SCOPE) break;
    }
    return global_->get(id, name);
  }
  Entry* getGlobalVar(const XMLCh* namespaceURI, const XMLCh* name) const {
    const unsigned int id = uriPool_->getId(nonNull(namespaceURI));
    return id == 0 ? nullptr : global_->get(id, name);
  }

private:
  static const XMLCh* nonNull(const XMLCh* uri) { return uri != nullptr ? uri : u""; }
  unsigned int uriId(const XMLCh* namespaceURI) { return uriPool_->addOrFind(nonNull(namespaceURI)); }

  XERCES_CPP_NAMESPACE::XMLStringPool* uriPool_;
  XPath2MemoryManager* memMgr_;
  StoreScope* global_;
  StoreScope* current_ = nullptr;
};
