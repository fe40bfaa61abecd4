// The per-execution dynamic context that proxies its static context.
#include <vantor/context/impl/XQDynamicContextImpl.hpp>

#include <vantor/context/ItemFactory.hpp>
#include <vantor/context/impl/VarStoreImpl.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/schema/DocumentCache.hpp>

#include <algorithm>

// Serves one query execution on top of a static context that it reads through a const pointer.
// What a run may replace, such as the item factory, the document cache and the default collation,
// is held here; a chosen set of static questions is forwarded, and the remaining static setters
// and getters end in a ContextException. Factories and caches set during the run gather in owning
// lists, which the destructor empties. The static context is kept as a bare pointer and used
// throughout, so it must outlive this object.
XERCES_CPP_NAMESPACE_USE

namespace {

// Does not return, so callers with a return type need no return statement after it. The macro must
// therefore throw on every path: coming back from a [[noreturn]] function is undefined behaviour.
[[noreturn]] void refuseChange() {
  VANTOR_RAISE(ContextException, u"XQDynamicContextImpl",
               u"You cannot change the static context when using a proxying dynamic context", nullptr);
}

[[noreturn]] void refuseRead() {
  VANTOR_RAISE(ContextException, u"XQDynamicContextImpl",
               u"The static context is not available from a proxying dynamic context", nullptr);
}

/// Takes `object` over once; the static context's own (`shared`) stays its owner's, so putting it back is safe.
template <class T, class List>
void adopt(T* object, const T* shared, List& owned) {
  // Null and the shared object are never recorded, because the destructor deletes whatever is in
  // the list.
  if (object == nullptr || object == shared) return;
  // The search keeps a pointer from being listed, and so deleted, twice: setting new factories A,
  // then B, then A again leaves the list as A, B.
  if (std::find(owned.begin(), owned.end(), object) == owned.end()) owned.push_back(object);
}

}  // namespace

// The initializer list already dereferences staticContext, so it must not be null. With a null
// defaultVariableStore this object creates and owns a store; a store passed in stays the caller's
// and the destructor leaves it alone.
XQDynamicContextImpl::XQDynamicContextImpl(VantorConfiguration* configuration, const StaticContext* staticContext,
                                           VarStoreImpl* defaultVariableStore, MemoryManager* creatingMM)
  : DynamicContextBase(configuration, creatingMM),
    staticContext_(staticContext),
    ownsDefaultVariableStore_(defaultVariableStore == nullptr),
    itemFactory_(staticContext->getItemFactory()),
    ownedItemFactories_(VantorAllocator<ItemFactory*>(&internalMM_)),
    ownedDocumentCaches_(VantorAllocator<DocumentCache*>(&internalMM_)) {
  // Taken once, like the message listener and projection below: if the static context is later
  // given another resolver, this run keeps the old one. Base URI, collations and language are
  // instead asked for at each call.
  nsResolver_ = staticContext->getNSResolver();
  defaultElementNS_ = staticContext->getDefaultElementAndTypeNS();
  // Everything made here stays guarded until the last step that may fail.
  AutoDelete<VarStoreImpl> ownStore(ownsDefaultVariableStore_ ? new VarStoreImpl(&internalMM_, nullptr) : nullptr);
  installDefaultVariableStore(ownsDefaultVariableStore_ ? ownStore.get() : defaultVariableStore);
  // The guard matters because a constructor that throws never has its own destructor run, so
  // nothing else would free the cache.
  AutoDelete<DocumentCache> derivedCache(staticContext->getDocumentCache()->createDerivedCache(creatingMM));
  // Must be set before setXMLEntityResolver below, which writes through documentCache_.
  documentCache_ = derivedCache.get();
  // Room is made while derivedCache still owns the cache. The later push_back then needs no
  // allocation, which could otherwise fail after release() and lose the cache.
  ownedDocumentCaches_.reserve(1);
  messageListener_ = staticContext->getMessageListener();
  projection_ = staticContext->getProjection();
  setXMLEntityResolver(staticContext->getXMLEntityResolver());
  adoptConfiguredURIResolver();
  ownedDocumentCaches_.push_back(derivedCache.release());
  ownStore.release();
}

// Items are released first, while the variable store, the factories and the caches still exist;
// the store follows, and only then the objects in the owning lists.
XQDynamicContextImpl::~XQDynamicContextImpl() {
  releaseItems();
  if (ownsDefaultVariableStore_) {
    getDefaultVariableStore()->clear();
    delete getDefaultVariableStore();
  }
  // Covers each factory adopted during the run, not just the last one set.
  for (ItemFactory* factory : ownedItemFactories_) delete factory;
  for (DocumentCache* cache : ownedDocumentCaches_) delete cache;
  deleteURIResolvers();
}

// The factory belongs to this context from here on, even after another replaces it, so the caller
// must not delete it. Null is accepted and leaves no factory in force. Adopting comes first, so
// itemFactory_ is unchanged if the list cannot grow.
void XQDynamicContextImpl::setItemFactory(ItemFactory* factory) {
  adopt(factory, staticContext_->getItemFactory(), ownedItemFactories_);
  itemFactory_ = factory;
}

const XMLCh* XQDynamicContextImpl::getUriBoundToPrefix(const XMLCh* prefix, const LocationInfo* location) const {
  return uriBoundToPrefix(prefix, location, u"XQDynamicContextImpl::getUriBoundToPrefix");
}

// Ownership works as in setItemFactory. The entity resolver is read from and written to the cache
// in force, so changing the cache changes the resolver too; nothing here copies the old one over.
void XQDynamicContextImpl::setDocumentCache(DocumentCache* docCache) {
  adopt(docCache, staticContext_->getDocumentCache(), ownedDocumentCaches_);
  documentCache_ = docCache;
}

void XQDynamicContextImpl::setXMLEntityResolver(XMLEntityResolver* handler) {
  documentCache_->setXMLEntityResolver(handler);
}

XMLEntityResolver* XQDynamicContextImpl::getXMLEntityResolver() const {
  return documentCache_->getXMLEntityResolver();
}

// Only records the URI. The collation itself is looked up when getDefaultCollation is called, so a
// URI that names none goes unnoticed here.
void XQDynamicContextImpl::setDefaultCollation(const XMLCh* uri) {
  defaultCollation_ = currentMM_->getPooledString(uri);
}

// A URI set on this context wins over the static default, and is resolved again at each call with
// that caller's location.
Collation* XQDynamicContextImpl::getDefaultCollation(const LocationInfo* location) const {
  if (defaultCollation_ != nullptr) return staticContext_->getCollation(defaultCollation_, location);
  return staticContext_->getDefaultCollation(location);
}

// Goes back to the static context's resolver, dropping one set for the last run, and leaves the
// other state to resetDynamicState.
void XQDynamicContextImpl::clearDynamicContext() {
  nsResolver_ = staticContext_->getNSResolver();
  resetDynamicState();
}

StaticContext* XQDynamicContextImpl::createModuleContext(MemoryManager* mm) const {
  return staticContext_->createModuleContext(mm);
}

// The static context makes the new context and gets only the memory manager from here, so a
// factory, cache or collation set on this object is not passed on.
DynamicContext* XQDynamicContextImpl::createDynamicContext(MemoryManager* mm) const {
  return staticContext_->createDynamicContext(mm);
}

DynamicContext* XQDynamicContextImpl::createDebugQueryContext(const RefCountPointer<const Item>& contextItem,
                                                              std::size_t contextPosition, std::size_t contextSize,
                                                              const VariableStore* variables,
                                                              const DOMXPathNSResolver* nsResolver,
                                                              const XMLCh* defaultElementNS, MemoryManager* mm) const {
  return staticContext_->createDebugQueryContext(contextItem, contextPosition, contextSize, variables, nsResolver,
                                                 defaultElementNS, mm);
}

VantorEnums::Language XQDynamicContextImpl::getLanguage() const {
  return staticContext_->getLanguage();
}

// The cache in force: it knows the types of the values of this run, those
// of documents' own schemas and imported modules' included.
bool XQDynamicContextImpl::isTypeOrDerivedFromType(const XMLCh* uri, const XMLCh* typeName, const XMLCh* uriToCheck,
                                                   const XMLCh* typeNameToCheck) const {
  return documentCache_->isTypeOrDerivedFromType(uri, typeName, uriToCheck, typeNameToCheck);
}

VectorOfStrings* XQDynamicContextImpl::resolveModuleURI(const XMLCh* uri) const {
  return staticContext_->resolveModuleURI(uri);
}

const XQUserFunction* XQDynamicContextImpl::lookUpNamedTemplate(const XMLCh* uri, const XMLCh* name) const {
  return staticContext_->lookUpNamedTemplate(uri, name);
}

const UserFunctions& XQDynamicContextImpl::getTemplateRules() const {
  return staticContext_->getTemplateRules();
}

Collation* XQDynamicContextImpl::getCollation(const XMLCh* uri, const LocationInfo* location) const {
  return staticContext_->getCollation(uri, location);
}

const XMLCh* XQDynamicContextImpl::getBaseURI() const {
  return staticContext_->getBaseURI();
}

StaticContext::ConstructionMode XQDynamicContextImpl::getConstructionMode() const {
  return staticContext_->getConstructionMode();
}

bool XQDynamicContextImpl::getInheritNamespaces() const {
  return staticContext_->getInheritNamespaces();
}

bool XQDynamicContextImpl::getPreserveNamespaces() const {
  return staticContext_->getPreserveNamespaces();
}

// Full-text evaluation reads the case option at run time.
StaticContext::FTCaseOption XQDynamicContextImpl::getFTCase() const {
  return staticContext_->getFTCase();
}

// This setter and those after it reject the call whatever the argument, which is why the
// parameters have no names. Settings must be made on the static context itself.
void XQDynamicContextImpl::setContextItemType(const StaticType&) {
  refuseChange();
}
void XQDynamicContextImpl::setXPath1CompatibilityMode(bool) {
  refuseChange();
}
void XQDynamicContextImpl::setNamespaceBinding(const XMLCh*, const XMLCh*) {
  refuseChange();
}
void XQDynamicContextImpl::setDefaultFuncNS(const XMLCh*) {
  refuseChange();
}
void XQDynamicContextImpl::setModuleResolver(ModuleResolver*) {
  refuseChange();
}
void XQDynamicContextImpl::addSchemaLocation(const XMLCh*, VectorOfStrings*, const LocationInfo*) {
  refuseChange();
}
// Refused as a change although it is a getter: it would hand out a non-const store through which
// static state could be altered.
VariableTypeStore* XQDynamicContextImpl::getVariableTypeStore() {
  refuseChange();
}
void XQDynamicContextImpl::addTemplate(XQUserFunction*) {
  refuseChange();
}
void XQDynamicContextImpl::addCustomFunction(FuncFactory*) {
  refuseChange();
}
void XQDynamicContextImpl::removeCustomFunction(FuncFactory*) {
  refuseChange();
}
void XQDynamicContextImpl::setExternalFunctionResolver(ExternalFunctionResolver*) {
  refuseChange();
}
void XQDynamicContextImpl::addExternalFunction(const ExternalFunction*) {
  refuseChange();
}
void XQDynamicContextImpl::addCollation(Collation*) {
  refuseChange();
}
void XQDynamicContextImpl::setBaseURI(const XMLCh*) {
  refuseChange();
}
void XQDynamicContextImpl::setNodeSetOrdering(NodeSetOrdering) {
  refuseChange();
}
void XQDynamicContextImpl::setConstructionMode(ConstructionMode) {
  refuseChange();
}
void XQDynamicContextImpl::setPreserveBoundarySpace(bool) {
  refuseChange();
}
void XQDynamicContextImpl::setDefaultFLWOROrderingMode(FLWOROrderingMode) {
  refuseChange();
}
void XQDynamicContextImpl::setInheritNamespaces(bool) {
  refuseChange();
}
void XQDynamicContextImpl::setPreserveNamespaces(bool) {
  refuseChange();
}
void XQDynamicContextImpl::setRevalidationMode(DocumentCacheEnums::ValidationMode) {
  refuseChange();
}
void XQDynamicContextImpl::setModule(XQQuery*) {
  refuseChange();
}
void XQDynamicContextImpl::setDoLintWarnings(bool) {
  refuseChange();
}
void XQDynamicContextImpl::setDeferTypeMismatches(bool) {
  refuseChange();
}
const XMLCh* XQDynamicContextImpl::allocateTempVarName(const XMLCh*) {
  refuseChange();
}

// This getter and those below throw instead of forwarding, so code that runs with this context
// must not call them; it has to ask the static context directly.
const StaticType& XQDynamicContextImpl::getContextItemType() const {
  refuseRead();
}
bool XQDynamicContextImpl::getXPath1CompatibilityMode() const {
  refuseRead();
}
const XMLCh* XQDynamicContextImpl::getDefaultFuncNS() const {
  refuseRead();
}
ModuleResolver* XQDynamicContextImpl::getModuleResolver() const {
  refuseRead();
}
// Functions cannot be looked up by name through this context, whereas named templates can, since
// lookUpNamedTemplate is forwarded.
ASTNode* XQDynamicContextImpl::lookUpFunction(const XMLCh*, const XMLCh*,
                                              const std::vector<ASTNode*, VantorAllocator<ASTNode*>>&,
                                              const LocationInfo*) const {
  refuseRead();
}
ExternalFunctionResolver* XQDynamicContextImpl::getExternalFunctionResolver() const {
  refuseRead();
}
const ExternalFunction* XQDynamicContextImpl::lookUpExternalFunction(const XMLCh*, const XMLCh*, std::size_t) const {
  refuseRead();
}
StaticContext::NodeSetOrdering XQDynamicContextImpl::getNodeSetOrdering() const {
  refuseRead();
}
bool XQDynamicContextImpl::getPreserveBoundarySpace() const {
  refuseRead();
}
StaticContext::FLWOROrderingMode XQDynamicContextImpl::getDefaultFLWOROrderingMode() const {
  refuseRead();
}
DocumentCacheEnums::ValidationMode XQDynamicContextImpl::getRevalidationMode() const {
  refuseRead();
}
XQQuery* XQDynamicContextImpl::getModule() const {
  refuseRead();
}
bool XQDynamicContextImpl::getDoLintWarnings() const {
  refuseRead();
}
bool XQDynamicContextImpl::getDeferTypeMismatches() const {
  refuseRead();
}
void XQDynamicContextImpl::setFTCase(FTCaseOption) {
  refuseRead();
}
