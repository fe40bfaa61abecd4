// Scope guard over the namespace scope of a static context.
#include <vantor/context/AutoNsScopeReset.hpp>

#include <vantor/context/StaticContext.hpp>

// Saves the resolver and the default element namespace together, installs the given resolver, and
// restores both on destruction; a null context turns the guard into a no-op.
AutoNsScopeReset::AutoNsScopeReset(StaticContext* context, const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* resolver)
  : context_(context) {
  if (context_ == nullptr) return;
  savedResolver_ = context_->getNSResolver();
  savedDefaultElementNS_ = context_->getDefaultElementAndTypeNS();
  context_->setNSResolver(resolver);
}

AutoNsScopeReset::~AutoNsScopeReset() {
  if (context_ == nullptr) return;
  context_->setNSResolver(savedResolver_);
  // Not set by the constructor, but restored in case it changed inside the scope.
  context_->setDefaultElementAndTypeNS(savedDefaultElementNS_);
}
