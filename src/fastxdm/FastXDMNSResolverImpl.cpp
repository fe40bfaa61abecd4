// Prefix lookups through an element's namespace axis.
#include <vantor/fastxdm/FastXDMNSResolverImpl.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>

#include <xercesc/util/XMLString.hpp>

// Resolves a prefix by walking the namespace axis of the node it was given and comparing each
// binding's name. Only this one direction is answered.
XERCES_CPP_NAMESPACE_USE

FastXDMNSResolverImpl::FastXDMNSResolverImpl(const Node::Ptr& node, DynamicContext* context)
  : node_(node), context_(context) {}

FastXDMNSResolverImpl::~FastXDMNSResolverImpl() = default;

// A null and an empty prefix both ask for the default namespace. The result is null if there is no
// node or no binding matches.
const XMLCh* FastXDMNSResolverImpl::lookupNamespaceURI(const XMLCh* prefix) const {
  if (node_.isNull()) return nullptr;
  const bool wantDefault = prefix == nullptr || *prefix == 0;
  Result bindings = node_->getAxisResult(XQStepEnums::NAMESPACE, nullptr, context_, nullptr);
  for (Item::Ptr item = bindings->next(context_); item.notNull(); item = bindings->next(context_)) {
    const Node* binding = static_cast<const Node*>(item.get());
    // The default namespace's node has no name.
    const ATQNameOrDerived::Ptr name = binding->dmNodeName(context_);
    const bool found = name.isNull() ? wantDefault : !wantDefault && XMLString::equals(name->getName(), prefix);
    if (found) return binding->dmStringValue(context_);
  }
  return nullptr;
}

// Gives null for every URI, so callers cannot use it to test whether a namespace is bound.
const XMLCh* FastXDMNSResolverImpl::lookupPrefix(const XMLCh*) const {
  return nullptr;
}

// Ignores the binding; lookups see only what the node's axis delivers.
void FastXDMNSResolverImpl::addNamespaceBinding(const XMLCh*, const XMLCh*) {}

void FastXDMNSResolverImpl::release() {}
