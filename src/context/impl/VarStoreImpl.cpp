// A chain of variable bindings over a parent store.
#include <vantor/context/impl/VarStoreImpl.hpp>

#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/Result.hpp>

#include <xercesc/util/XMLString.hpp>

// Keeps variable values in a linked list, newest first, and passes names it does not hold to a
// parent store. Values sit in result buffers, and a read creates a result from the buffer. Setting
// a variable replaces its buffer in place, while capturing copies in the variables that a static
// analysis lists, read from another store. The entries belong to this store; the parent is only
// pointed to and must stay alive while it is used.
XERCES_CPP_NAMESPACE_USE

struct VarStoreImpl::VarEntry {
  VarEntry(const XMLCh* uri, const XMLCh* name, const Result& value, unsigned int readCount, VarEntry* next)
    : uri(uri), name(name), buffer(value, readCount), next(next) {}
  VarEntry(const XMLCh* uri, const XMLCh* name, const ResultBuffer& buffer, VarEntry* next)
    : uri(uri), name(name), buffer(buffer), next(next) {}

  const XMLCh* uri;
  const XMLCh* name;
  ResultBuffer buffer;
  VarEntry* next;  // older binding
};

VarStoreImpl::VarStoreImpl(XPath2MemoryManager* mm, const VariableStore* parent) : parent_(parent), mm_(mm) {}

VarStoreImpl::VarStoreImpl(const VarStoreImpl& other, XPath2MemoryManager* mm) : parent_(other.parent_), mm_(mm) {
  // Each entry is pushed at the front, so a list a, b is copied as b, a. Lookups give the same
  // answers as long as the names are unique.
  for (const VarEntry* e = other.first_; e != nullptr; e = e->next)
    first_ = new VarEntry(mm_->getPooledString(e->uri), mm_->getPooledString(e->name), e->buffer, first_);
}

VarStoreImpl::~VarStoreImpl() {
  clear();
}

VarStoreImpl::VarEntry* VarStoreImpl::find(const XMLCh* namespaceURI, const XMLCh* name) const {
  for (VarEntry* e = first_; e != nullptr; e = e->next) {
    if (XMLString::equals(e->name, name) && XMLString::equals(e->uri, namespaceURI)) return e;
  }
  return nullptr;
}

Result VarStoreImpl::getVar(const XMLCh* namespaceURI, const XMLCh* name) const {
  // A binding found here hides the parent's variable of the same name.
  if (VarEntry* e = find(namespaceURI, name)) return e->buffer.createResult();
  if (parent_ != nullptr) return parent_->getVar(namespaceURI, name);
  return Result();
}

void VarStoreImpl::getInScopeVariables(VariableNames& variables) const {
  for (const VarEntry* e = first_; e != nullptr; e = e->next) variables.emplace_back(e->uri, e->name);
  if (parent_ != nullptr) parent_->getInScopeVariables(variables);
}

void VarStoreImpl::setVar(const XMLCh* namespaceURI, const XMLCh* name, const Result& value, unsigned int readCount) {
  // Only this store's own entries are searched. Setting a name that only the parent holds
  // therefore adds a hiding entry here and leaves the parent unchanged.
  if (VarEntry* e = find(namespaceURI, name)) {
    e->buffer = ResultBuffer(value, readCount);
    return;
  }
  first_ = new VarEntry(mm_->getPooledString(namespaceURI), mm_->getPooledString(name), value, readCount, first_);
}

void VarStoreImpl::cacheVariableStore(const StaticAnalysis& analysis, const VariableStore* store) {
  captureVariables(analysis, store);
  // A parent that is already set stays. Otherwise the given store becomes the fallback for names
  // the analysis did not list, and must outlive its use here.
  if (parent_ == nullptr) parent_ = store;
}

void VarStoreImpl::captureVariables(const StaticAnalysis& analysis, const VariableStore* store) {
  const StaticAnalysis::VarEntry* const* buckets = analysis.variablesUsed();
  for (unsigned int i = 0; i < StaticAnalysis::HASH_SIZE; ++i) {
    for (const StaticAnalysis::VarEntry* v = buckets[i]; v != nullptr; v = v->next) {
      // Unlike setVar, this does not look for an existing entry: the new one goes in front and
      // hides it. The name pointers are the analysis's own, not pooled again, so those strings
      // must outlive the entry.
      first_ = new VarEntry(v->uri, v->name, store->getVar(v->uri, v->name), ResultBufferImpl::UNLIMITED_COUNT, first_);
    }
  }
}

void VarStoreImpl::captureVariablesUnboundIn(const StaticAnalysis& analysis, const VariableStore* store,
                                             const VarStoreImpl& bound) {
  const StaticAnalysis::VarEntry* const* buckets = analysis.variablesUsed();
  for (unsigned int i = 0; i < StaticAnalysis::HASH_SIZE; ++i) {
    for (const StaticAnalysis::VarEntry* v = buckets[i]; v != nullptr; v = v->next) {
      // Looks at the own entries of `bound` only, not at its parent. A skipped name is not read
      // from `store` at all.
      if (bound.find(v->uri, v->name) != nullptr) continue;
      first_ = new VarEntry(v->uri, v->name, store->getVar(v->uri, v->name), ResultBufferImpl::UNLIMITED_COUNT, first_);
    }
  }
}

void VarStoreImpl::shareBindingsUnboundHere(const VarStoreImpl& other) {
  for (const VarEntry* e = other.first_; e != nullptr; e = e->next) {
    // If `other` holds a name twice, its newer entry comes first and the older one is then
    // skipped, because find already sees the name.
    if (find(e->uri, e->name) == nullptr) first_ = new VarEntry(e->uri, e->name, e->buffer, first_);
  }
}

void VarStoreImpl::clear() {
  while (first_ != nullptr) {
    // Read before the delete, as the entry is gone afterwards.
    VarEntry* next = first_->next;
    delete first_;
    first_ = next;
  }
}
