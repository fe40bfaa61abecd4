// Namespace bindings: the scope entered for resolution, typing, every pull
// and every deferred piece of event generation.
#include <vantor/ast/XQNamespaceBinding.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/update/PendingUpdateList.hpp>

#include <xercesc/dom/DOMXPathNSResolver.hpp>

// Puts a set of namespace bindings in force while an inner expression is resolved, evaluated or
// run for events, and leaves them again through a Scope object. Results and generators do work
// after the call that made them has returned, when its scope is gone. NamespaceBindingResult
// therefore enters the scope again for each pull, and ScopedGenerator for each further piece of
// event generation.
XERCES_CPP_NAMESPACE_USE

namespace {

/// Runs another generator, and each one it hands back, inside the scope.
class ScopedGenerator : public EventGenerator {
public:
  ScopedGenerator(const DOMXPathNSResolver* resolver, const Ptr& inner) : resolver_(resolver), inner_(inner) {}

  Ptr generateEvents(EventHandler* handler, DynamicContext* context) override {
    Ptr next;
    {
      // The inner block ends the scope before the method returns, so the caller runs on with its
      // own bindings.
      const XQNamespaceBinding::Scope scope(context, resolver_);
      next = inner_->generateEvents(handler, context);
    }
    if (next.isNull()) return next;
    // The generator handed back replaces the finished one, and this same wrapper is returned
    // again, so a long chain needs one wrapper and not one per piece.
    inner_ = next;
    return Ptr(this);
  }

private:
  const DOMXPathNSResolver* resolver_;
  Ptr inner_;
};

}  // namespace

XQNamespaceBinding::Scope::Scope(StaticContext* context, const DOMXPathNSResolver* resolver)
  : reset_(context, resolver) {
  if (context == nullptr) return;
  // The default element namespace is set on the context separately from the resolver, so it is
  // looked up under the empty prefix. No resolver, no binding and an empty URI all come out as
  // null, meaning no default.
  const XMLCh* uri = resolver != nullptr ? resolver->lookupNamespaceURI(u"") : nullptr;
  context->setDefaultElementAndTypeNS(uri != nullptr && *uri != 0 ? context->getMemoryManager()->getPooledString(uri)
                                                                  : nullptr);
}

XQNamespaceBinding::XQNamespaceBinding(const DOMXPathNSResolver* resolver, ASTNode* expr, XPath2MemoryManager* mm)
  : ASTNodeImpl(NAMESPACE_BINDING, mm), resolver_(resolver), expr_(expr) {}

XQNamespaceBinding::~XQNamespaceBinding() = default;

ASTNode* XQNamespaceBinding::staticResolution(StaticContext* context) {
  const Scope scope(context, resolver_);
  expr_ = expr_->staticResolution(context);
  return this;
}

// Typing enters no scope, as it only copies the analysis the operand already has.
ASTNode* XQNamespaceBinding::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  staticAnalysis_.copy(expr_->getStaticAnalysis());
  return this;
}

Result XQNamespaceBinding::createResult(DynamicContext* context, int flags) const {
  const Scope scope(context, resolver_);
  // This scope covers only the creation of the inner result; the wrapper takes the bindings along
  // for the pulls.
  return new NamespaceBindingResult(this, expr_->createResult(context, flags));
}

Result XQNamespaceBinding::iterateResult(const Result& contextItems, DynamicContext* context) const {
  const Scope scope(context, resolver_);
  return new NamespaceBindingResult(this, expr_->iterateResult(contextItems, context));
}

EventGenerator::Ptr XQNamespaceBinding::generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                                       bool preserveType) const {
  EventGenerator::Ptr rest;
  {
    const Scope scope(context, resolver_);
    rest = expr_->generateEvents(events, context, preserveNS, preserveType);
  }
  // A null rest means the events were all sent inside the block above, so no wrapper is needed.
  if (rest.isNull()) return rest;
  return EventGenerator::Ptr(new ScopedGenerator(resolver_, rest));
}

PendingUpdateList XQNamespaceBinding::createUpdateList(DynamicContext* context) const {
  const Scope scope(context, resolver_);
  return expr_->createUpdateList(context);
}

NamespaceBindingResult::NamespaceBindingResult(const XQNamespaceBinding* binding, const Result& result)
  : ResultImpl(binding), binding_(binding), result_(result) {}

NamespaceBindingResult::~NamespaceBindingResult() = default;

Item::Ptr NamespaceBindingResult::next(DynamicContext* context) {
  // The scope lasts for one pull, so whoever reads the items sees its own bindings between pulls.
  const XQNamespaceBinding::Scope scope(context, binding_->getResolver());
  return result_->next(context);
}
