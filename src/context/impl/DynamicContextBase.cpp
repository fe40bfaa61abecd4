// The run-time operations shared by the static and the per-execution dynamic context.
#include <vantor/context/impl/DynamicContextBase.hpp>

#include <vantor/context/URIResolver.hpp>
#include <vantor/context/impl/VarStoreImpl.hpp>
#include <vantor/context/impl/XQDynamicContextImpl.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/items/Timezone.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultBufferImpl.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/schema/DocumentCache.hpp>
#include <vantor/simple-api/VantorConfiguration.hpp>
#include <vantor/utils/ContextUtils.hpp>
#include <vantor/utils/XPath2NSUtils.hpp>

#include <xercesc/dom/DOMXPathNSResolver.hpp>
#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cassert>

// Keeps the state a running query draws on (context item, variable stores, current time, implicit
// timezone, URI resolvers) and passes other work to the configuration and the document cache.
// Requests for documents and collections share one routine, which asks the resolvers and attaches
// a location to errors. A module's context is a new object that borrows this one's stores and
// resolvers, so this one has to outlive it. A default variable store must be installed before
// external variables are set or the state is reset, because both use it unconditionally.
XERCES_CPP_NAMESPACE_USE

namespace {

/// Gives an error without a query position the location of the call.
void addLocation(XQException& e, const LocationInfo* location) {
  if (e.getQueryLine() == 0 && location != nullptr) e.setXQueryPosition(location);
}

/// Asks the registered resolvers newest first, then, when none handled the
/// request, the default one, whose answer is not examined.
template <class Resolvers, class Ask>
Sequence askResolvers(const Resolvers& resolvers, URIResolver* defaultResolver, XPath2MemoryManager* mm,
                      const LocationInfo* location, Ask ask) {
  // One sequence is handed to each resolver in turn. If nobody handles the request, it is returned
  // as it stands and no error is raised here.
  Sequence result(mm);
  try {
    bool handled = false;
    for (auto it = resolvers.rbegin(); it != resolvers.rend() && !handled; ++it) handled = ask(it->first, result);
    if (!handled && defaultResolver != nullptr) ask(defaultResolver, result);
  } catch (XQException& e) {
    // The exception is caught by reference and rethrown with a bare throw, so the location lands
    // on the same object and its derived type survives.
    addLocation(e, location);
    throw;
  }
  return result;
}

}  // namespace

DynamicContextBase::DynamicContextBase(VantorConfiguration* configuration, MemoryManager* creatingMM)
  : configuration_(configuration),
    internalMM_(creatingMM),
    currentMM_(&internalMM_),
    currentTime_(std::time(nullptr)),
    uriResolvers_(VantorAllocator<ResolverEntry>(&internalMM_)) {}

DynamicContextBase::~DynamicContextBase() {
  // Done in the destructor's body, while the members still exist, so that items and adopted
  // resolvers go before the memory managers do.
  releaseItems();
  deleteURIResolvers();
}

const XMLCh* DynamicContextBase::getPrefixBoundToUri(const XMLCh* uri) const {
  return nsResolver_->lookupPrefix(uri);
}

const XMLCh* DynamicContextBase::uriBoundToPrefix(const XMLCh* prefix, const LocationInfo* location,
                                                  const XMLCh* operation) const {
  // No prefix means no namespace, answered with null and no error. A prefix that is unbound, or
  // bound to an empty URI, raises XPST0081 instead.
  if (prefix == nullptr || *prefix == 0) return nullptr;
  const XMLCh* uri = nsResolver_->lookupNamespaceURI(prefix);
  if (uri != nullptr && *uri != 0) return uri;
  XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
  reason.append(u"No namespace for prefix '");
  reason.append(prefix);
  reason.append(u"' [err:XPST0081]");
  VANTOR_RAISE(NamespaceLookupException, operation, reason.getRawBuffer(), location);
}

DynamicContext* DynamicContextBase::createModuleDynamicContext(const DynamicContext* moduleCtx,
                                                               MemoryManager* mm) const {
  // The AutoDelete frees the half-built context if a setter or the configuration throws. After
  // release() the caller owns it.
  AutoDelete<XQDynamicContextImpl> context(
      new (mm) XQDynamicContextImpl(configuration_, moduleCtx, defaultVariableStore_, mm));
  context->setMemoryManager(currentMM_);
  context->setGlobalVariableStore(globalVariableStore_);
  context->setVariableStore(variableStore_);
  // Resolvers are passed without adoption: this context keeps the duty to delete them, and
  // adopting them twice would delete them twice. Registering them in stored order keeps the
  // newest-first search the same in the new context.
  context->setDefaultURIResolver(defaultURIResolver_, /*adopt=*/false);
  for (const ResolverEntry& entry : uriResolvers_) context->registerURIResolver(entry.first, /*adopt=*/false);
  context->setXMLEntityResolver(getXMLEntityResolver());
  context->setMessageListener(messageListener_);
  context->setDebugListener(debugListener_);
  context->setStackFrame(stackFrame_);
  // Runs after the copied settings are in place, so the configuration can replace them.
  configuration_->populateDynamicContext(context.get());
  return context.release();
}

RefCountPointer<const Item> DynamicContextBase::getContextItem() const {
  return contextItem_;
}

void DynamicContextBase::setContextItem(const RefCountPointer<const Item>& item) {
  contextItem_ = item;
}

void DynamicContextBase::setVariableStore(const VariableStore* store) {
  assert(store != nullptr && "a variable store is always installed");
  variableStore_ = store;
}

void DynamicContextBase::setExternalVariable(const XMLCh* namespaceURI, const XMLCh* name, const Result& value) {
  // Writes to the default store even when setVariableStore has made another one current.
  defaultVariableStore_->setVar(namespaceURI, name, value, ResultBufferImpl::UNLIMITED_COUNT);
}

void DynamicContextBase::setExternalVariable(const XMLCh* qname, const Result& value) {
  const XMLCh* uri = getUriBoundToPrefix(XPath2NSUtils::getPrefix(qname, currentMM_), nullptr);
  setExternalVariable(uri, XPath2NSUtils::getLocalName(qname), value);
}

RefCountPointer<const ATDurationOrDerived> DynamicContextBase::getImplicitTimezone() const {
  // The host's offset is read on first use and then kept, so every later call gives the same
  // duration until a new one is set or the dynamic state is reset.
  if (implicitTimezone_.isNull())
    implicitTimezone_ = Timezone(MAPM(ContextUtils::getTimezone())).asDayTimeDuration(this);
  return implicitTimezone_;
}

void DynamicContextBase::setImplicitTimezone(const RefCountPointer<const ATDurationOrDerived>& timezoneAsDuration) {
  // Null skips the check and clears the stored value, which makes the next getImplicitTimezone
  // fall back to the host's offset.
  if (timezoneAsDuration.notNull()) {
    // Building the timezone checks the duration; a refused one leaves the old value.
    const Timezone checked(timezoneAsDuration, this);
  }
  implicitTimezone_ = timezoneAsDuration;
}

void DynamicContextBase::registerURIResolver(URIResolver* resolver, bool adopt) {
  // Null is dropped here, which lets the search loops call each entry without testing it. The
  // adopt flag stays with the entry for deleteURIResolvers.
  if (resolver != nullptr) uriResolvers_.emplace_back(resolver, adopt);
}

void DynamicContextBase::setDefaultURIResolver(URIResolver* resolver, bool adopt) {
  // Setting the same resolver again must not delete it; such a call changes only the adopt flag.
  if (adoptDefaultURIResolver_ && resolver != defaultURIResolver_) delete defaultURIResolver_;
  defaultURIResolver_ = resolver;
  adoptDefaultURIResolver_ = adopt;
}

RefCountPointer<const Node> DynamicContextBase::parseDocument(InputSource& srcToUse, const LocationInfo* location,
                                                              const QueryPathNode* projection) {
  try {
    return getDocumentCache()->parseDocument(srcToUse, this, projection);
  } catch (XQException& e) {
    addLocation(e, location);
    throw;
  }
}

Sequence DynamicContextBase::resolveDocument(const XMLCh* uri, const LocationInfo* location,
                                             const QueryPathNode* projection) {
  return askResolvers(uriResolvers_, defaultURIResolver_, currentMM_, location,
                      [&](URIResolver* r, Sequence& out) { return r->resolveDocument(out, uri, this, projection); });
}

Sequence DynamicContextBase::resolveCollection(const XMLCh* uri, const LocationInfo* location,
                                               const QueryPathNode* projection) {
  return askResolvers(uriResolvers_, defaultURIResolver_, currentMM_, location,
                      [&](URIResolver* r, Sequence& out) { return r->resolveCollection(out, uri, this, projection); });
}

Sequence DynamicContextBase::resolveDefaultCollection(const QueryPathNode* projection) {
  // There is no call location to give, so an error without a position stays without one.
  return askResolvers(uriResolvers_, defaultURIResolver_, currentMM_, nullptr, [&](URIResolver* r, Sequence& out) {
    return r->resolveDefaultCollection(out, this, projection);
  });
}

bool DynamicContextBase::putDocument(const RefCountPointer<const Node>& document, const XMLCh* uri) {
  // Same order as askResolvers: newest first, default last. The first resolver to accept the
  // document ends the search; false means that none did.
  for (auto it = uriResolvers_.rbegin(); it != uriResolvers_.rend(); ++it) {
    if (it->first->putDocument(document, uri, this)) return true;
  }
  return defaultURIResolver_ != nullptr && defaultURIResolver_->putDocument(document, uri, this);
}

SequenceBuilder* DynamicContextBase::createSequenceBuilder() const {
  return configuration_->createSequenceBuilder(this);
}

UpdateFactory* DynamicContextBase::createUpdateFactory() const {
  return configuration_->createUpdateFactory(&internalMM_);
}

void DynamicContextBase::testInterrupt() const {
  configuration_->testInterrupt();
}

void DynamicContextBase::installDefaultVariableStore(VarStoreImpl* store) {
  // All three pointers start on one store; the setters can later redirect the current and the
  // global one, while the default stays.
  defaultVariableStore_ = store;
  variableStore_ = store;
  globalVariableStore_ = store;
}

void DynamicContextBase::adoptConfiguredURIResolver() {
  URIResolver* resolver = configuration_->createDefaultURIResolver(&internalMM_);
  // Without a configured resolver, the present default is left in place.
  if (resolver != nullptr) setDefaultURIResolver(resolver, /*adopt=*/true);
}

void DynamicContextBase::resetDynamicState() {
  // Resolvers and configuration survive a reset; only the values of one execution go.
  releaseItems();
  contextPosition_ = 1;
  contextSize_ = 1;
  currentMode_ = nullptr;
  // Clearing empties the external variables too. Reinstalling the store then undoes any
  // redirection of the current and global stores.
  defaultVariableStore_->clear();
  installDefaultVariableStore(defaultVariableStore_);
  currentTime_ = std::time(nullptr);
}

void DynamicContextBase::releaseItems() {
  contextItem_ = nullptr;
  implicitTimezone_ = nullptr;
}

void DynamicContextBase::deleteURIResolvers() {
  for (auto it = uriResolvers_.rbegin(); it != uriResolvers_.rend(); ++it) {
    if (it->second) delete it->first;
  }
  uriResolvers_.clear();
  // Deletes the default resolver if it was adopted, and leaves null with no adoption, so a
  // repeated call finds nothing to delete.
  setDefaultURIResolver(nullptr, /*adopt=*/false);
}
