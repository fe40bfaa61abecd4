// A store of exactly one variable in front of the current store.
#include <vantor/context/impl/SingleVarStore.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/runtime/Result.hpp>

#include <xercesc/util/XMLString.hpp>

// Puts one variable in front of the context's current variable store, answers lookups for that
// name and forwards the others. Installing remembers the store it displaces and uninstalling puts
// that one back, so nested installs must be undone in reverse order.
XERCES_CPP_NAMESPACE_USE

SingleVarStore::SingleVarStore() = default;

SingleVarStore::~SingleVarStore() = default;

void SingleVarStore::setAsVariableStore(const XMLCh* namespaceURI, const XMLCh* name, DynamicContext* context) {
  uri_ = namespaceURI;
  name_ = name;
  parent_ = context->getVariableStore();
  context->setVariableStore(this);
}

void SingleVarStore::unsetAsVariableStore(DynamicContext* context) {
  context->setVariableStore(parent_);
}

Result SingleVarStore::getVar(const XMLCh* namespaceURI, const XMLCh* name) const {
  if (XMLString::equals(name_, name) && XMLString::equals(uri_, namespaceURI)) return Result(sequence);
  return parent_ != nullptr ? parent_->getVar(namespaceURI, name) : Result();
}

void SingleVarStore::getInScopeVariables(VariableNames& variables) const {
  // The own name goes first; if the parent chain binds the same name, it is listed again.
  variables.emplace_back(uri_, name_);
  if (parent_ != nullptr) parent_->getInScopeVariables(variables);
}
