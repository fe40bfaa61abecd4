// The compile-time variable store of a static context.
#include <vantor/context/impl/VarTypeStoreImpl.hpp>

namespace {

// Keeps what is known about variables at compile time, in scoped storage that pairs a static
// analysis with an optional global variable. Both lookups end in this helper, which returns the
// analysis, or null for an unknown name. If the caller passed a place for the global, it is always
// written: null for an unknown name and for a variable declared without one. Scopes are to be
// added and removed in pairs around their declarations.
const StaticAnalysis* answer(const VarHashEntry<VarTypeStoreImpl::VarType>* entry, XQGlobalVariable** global) {
  if (global != nullptr) *global = entry != nullptr ? entry->getValue().global : nullptr;
  return entry != nullptr ? entry->getValue().analysis : nullptr;
}

}  // namespace

VarTypeStoreImpl::VarTypeStoreImpl(XPath2MemoryManager* mm) : store_(mm) {}

VarTypeStoreImpl::~VarTypeStoreImpl() = default;

void VarTypeStoreImpl::clear() {
  store_.clear();
}

void VarTypeStoreImpl::addLocalScope() {
  store_.addScope(Scope<VarType>::LOCAL_SCOPE);
}

void VarTypeStoreImpl::addLogicalBlockScope() {
  store_.addScope(Scope<VarType>::LOGICAL_BLOCK_SCOPE);
}

void VarTypeStoreImpl::removeScope() {
  store_.removeScope();
}

void VarTypeStoreImpl::declareGlobalVar(const XMLCh* namespaceURI, const XMLCh* name, const StaticAnalysis& analysis,
                                        XQGlobalVariable* global) {
  // Only the address of the analysis is stored, so it must outlive the entry.
  store_.setGlobalVar(namespaceURI, name, VarType{&analysis, global});
}

const StaticAnalysis* VarTypeStoreImpl::getGlobalVar(const XMLCh* namespaceURI, const XMLCh* name,
                                                     XQGlobalVariable** global) const {
  return answer(store_.getGlobalVar(namespaceURI, name), global);
}

void VarTypeStoreImpl::declareVar(const XMLCh* namespaceURI, const XMLCh* name, const StaticAnalysis& analysis) {
  store_.declareVar(namespaceURI, name, VarType{&analysis, nullptr});
}

const StaticAnalysis* VarTypeStoreImpl::getVar(const XMLCh* namespaceURI, const XMLCh* name,
                                               XQGlobalVariable** global) const {
  return answer(store_.getVar(namespaceURI, name), global);
}
