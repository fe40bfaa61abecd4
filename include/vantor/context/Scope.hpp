// One scope of a compile-time variable table, and the entries it holds.
#pragma once

#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/util/RefHash2KeysTableOf.hpp>
#include <xercesc/util/XMemory.hpp>

/// A variable's value in a scope table.
template <class T>
class VarHashEntry : public XERCES_CPP_NAMESPACE::XMemory {
public:
  virtual ~VarHashEntry() {}
  virtual const T& getValue() const = 0;
  virtual void setValue(const T& value) = 0;
};

/// Holds a copy of the value.
template <class T>
class VarHashEntryImpl : public VarHashEntry<T> {
public:
  explicit VarHashEntryImpl(const T& value) : value_(value) {}
  const T& getValue() const override { return value_; }
  void setValue(const T& value) override { value_ = value; }

private:
  T value_;
};

/// A table of entries keyed by (local name, URI number), owning them. Lives
/// in its memory manager; scopes chain outwards through `getNext`.
template <class T>
class Scope : public XERCES_CPP_NAMESPACE::XMemory {
public:
  enum Type { GLOBAL_SCOPE = 0, LOCAL_SCOPE = 1, LOGICAL_BLOCK_SCOPE = 2 };

  Scope(XPath2MemoryManager* mm, Type type) : type_(type), table_(17, /*adoptElems=*/true, mm) {}
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

  /// Replaces (and deletes) an entry with the same keys. `name` must outlive the scope.
  void put(unsigned int uriId, const XMLCh* name, VarHashEntry<T>* value) {
    table_.put(const_cast<XMLCh*>(name), static_cast<int>(uriId), value);
  }
  /// Null when the scope does not hold the variable.
  VarHashEntry<T>* get(unsigned int uriId, const XMLCh* name) const {
    return const_cast<VarHashEntry<T>*>(table_.get(name, static_cast<int>(uriId)));
  }

  Type getType() const { return type_; }
  /// The enclosing pushed scope; null for the outermost one.
  Scope* getNext() const { return next_; }
  void setNext(Scope* next) { next_ = next; }
  void removeAll() { table_.removeAll(); }

private:
  Type type_;
  XERCES_CPP_NAMESPACE::RefHash2KeysTableOf<VarHashEntry<T>> table_;
  Scope* next_ = nullptr;
};
