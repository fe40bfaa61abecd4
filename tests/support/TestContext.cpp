// A dynamic context for unit tests: real focus, variables, collations and
// namespaces; everything else refused.
#include "support/TestContext.hpp"

#include "support/TestSupport.hpp"

#include <vantor/context/Collation.hpp>
#include <vantor/context/VantorNSResolver.hpp>
#include <vantor/context/VariableTypeStore.hpp>
#include <vantor/context/impl/CodepointCollation.hpp>
#include <vantor/context/impl/VantorNSResolverImpl.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultBufferImpl.hpp>
#include <vantor/runtime/Sequence.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cassert>

XERCES_CPP_NAMESPACE_USE

namespace vt {

TestContext::TestContext()
  : currentMM_(&memMgr_),
    defaultStore_(&memMgr_, nullptr),
    variableStore_(&defaultStore_),
    globalStore_(&defaultStore_),
    defaultCollation_(CodepointCollation::getCodepointCollationName()),
    prologResolver_(new (&memMgr_) VantorNSResolverImpl(&memMgr_)),
    nsResolver_(prologResolver_),
    contextItemType_(StaticType::ITEM_TYPE, 0, 1),
    variableTypeStore_(memMgr_.createVariableTypeStore()) {
  collations_.push_back(memMgr_.createCollation(CodepointCollation::getInstance()));
}

TestContext::~TestContext() {
  variableTypeStore_->clear();
  delete variableTypeStore_;
  contextItem_ = nullptr;
  defaultStore_.clear();
  prologResolver_->release();
}

RefCountPointer<const Item> TestContext::getContextItem() const {
  return contextItem_;
}

void TestContext::setContextItem(const RefCountPointer<const Item>& item) {
  contextItem_ = item;
}

void TestContext::setVariableStore(const VariableStore* store) {
  assert(store != nullptr && "a variable store is always installed");
  variableStore_ = store;
}

void TestContext::setExternalVariable(const XMLCh* namespaceURI, const XMLCh* name, const Result& value) {
  defaultStore_.setVar(namespaceURI, name, value, ResultBufferImpl::UNLIMITED_COUNT);
}

Collation* TestContext::getCollation(const XMLCh* uri, const LocationInfo* location) const {
  for (Collation* collation : collations_) {
    if (XMLString::equals(collation->getCollationName(), uri)) return collation;
  }
  XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
  reason.append(u"The requested collation ('");
  reason.append(uri);
  reason.append(u"') is not defined [err:FOCH0002]");
  VANTOR_RAISE(ContextException, u"TestContext::getCollation", reason.getRawBuffer(), location);
}

Collation* TestContext::getDefaultCollation(const LocationInfo* location) const {
  return getCollation(defaultCollation_, location);
}

void TestContext::setDefaultCollation(const XMLCh* uri) {
  defaultCollation_ = currentMM_->getPooledString(uri);
}

const XMLCh* TestContext::getUriBoundToPrefix(const XMLCh* prefix, const LocationInfo* location) const {
  if (prefix == nullptr || *prefix == 0) return nullptr;
  const XMLCh* uri = nsResolver_->lookupNamespaceURI(prefix);
  if (uri != nullptr && *uri != 0) return uri;
  XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
  reason.append(u"No namespace for prefix '");
  reason.append(prefix);
  reason.append(u"' [err:XPST0081]");
  VANTOR_RAISE(NamespaceLookupException, u"TestContext::getUriBoundToPrefix", reason.getRawBuffer(), location);
}

const XMLCh* TestContext::getPrefixBoundToUri(const XMLCh* uri) const {
  return nsResolver_->lookupPrefix(uri);
}

void TestContext::setNamespaceBinding(const XMLCh* prefix, const XMLCh* uri) {
  VantorNSResolverImpl::forbiddenBindingCheck(prefix, uri, nullptr);
  prologResolver_->addNamespaceBinding(prefix, uri);
}

void TestContext::testInterrupt() const {
  ++interruptCount_;
  if (interruptHook_) interruptHook_();
}

// Unsupported operations.
#define VT_UNSUPPORTED(name) raiseUnsupported(u"TestContext", u"" #name)

StaticContext* TestContext::createModuleContext(MemoryManager*) const {
  VT_UNSUPPORTED(createModuleContext);
}
DynamicContext* TestContext::createDynamicContext(MemoryManager*) const {
  VT_UNSUPPORTED(createDynamicContext);
}
DynamicContext* TestContext::createDebugQueryContext(const RefCountPointer<const Item>&, std::size_t, std::size_t,
                                                     const VariableStore*, const DOMXPathNSResolver*, const XMLCh*,
                                                     MemoryManager*) const {
  VT_UNSUPPORTED(createDebugQueryContext);
}
VantorConfiguration* TestContext::getConfiguration() const {
  VT_UNSUPPORTED(getConfiguration);
}
VantorEnums::Language TestContext::getLanguage() const {
  VT_UNSUPPORTED(getLanguage);
}
ItemFactory* TestContext::getItemFactory() const {
  VT_UNSUPPORTED(getItemFactory);
}
void TestContext::setItemFactory(ItemFactory*) {
  VT_UNSUPPORTED(setItemFactory);
}
bool TestContext::getXPath1CompatibilityMode() const {
  VT_UNSUPPORTED(getXPath1CompatibilityMode);
}
void TestContext::setXPath1CompatibilityMode(bool) {
  VT_UNSUPPORTED(setXPath1CompatibilityMode);
}
const XMLCh* TestContext::getDefaultFuncNS() const {
  VT_UNSUPPORTED(getDefaultFuncNS);
}
void TestContext::setDefaultFuncNS(const XMLCh*) {
  VT_UNSUPPORTED(setDefaultFuncNS);
}
DocumentCache* TestContext::getDocumentCache() const {
  VT_UNSUPPORTED(getDocumentCache);
}
void TestContext::setDocumentCache(DocumentCache*) {
  VT_UNSUPPORTED(setDocumentCache);
}
bool TestContext::isTypeOrDerivedFromType(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*) const {
  VT_UNSUPPORTED(isTypeOrDerivedFromType);
}
void TestContext::setXMLEntityResolver(XMLEntityResolver*) {
  VT_UNSUPPORTED(setXMLEntityResolver);
}
XMLEntityResolver* TestContext::getXMLEntityResolver() const {
  VT_UNSUPPORTED(getXMLEntityResolver);
}
void TestContext::setModuleResolver(ModuleResolver*) {
  VT_UNSUPPORTED(setModuleResolver);
}
ModuleResolver* TestContext::getModuleResolver() const {
  VT_UNSUPPORTED(getModuleResolver);
}
VectorOfStrings* TestContext::resolveModuleURI(const XMLCh*) const {
  VT_UNSUPPORTED(resolveModuleURI);
}
void TestContext::addSchemaLocation(const XMLCh*, VectorOfStrings*, const LocationInfo*) {
  VT_UNSUPPORTED(addSchemaLocation);
}
void TestContext::addTemplate(XQUserFunction*) {
  VT_UNSUPPORTED(addTemplate);
}
const XQUserFunction* TestContext::lookUpNamedTemplate(const XMLCh*, const XMLCh*) const {
  VT_UNSUPPORTED(lookUpNamedTemplate);
}
const UserFunctions& TestContext::getTemplateRules() const {
  VT_UNSUPPORTED(getTemplateRules);
}
void TestContext::addCustomFunction(FuncFactory*) {
  VT_UNSUPPORTED(addCustomFunction);
}
void TestContext::removeCustomFunction(FuncFactory*) {
  VT_UNSUPPORTED(removeCustomFunction);
}
ASTNode* TestContext::lookUpFunction(const XMLCh*, const XMLCh*,
                                     const std::vector<ASTNode*, VantorAllocator<ASTNode*>>&,
                                     const LocationInfo*) const {
  VT_UNSUPPORTED(lookUpFunction);
}
void TestContext::setExternalFunctionResolver(ExternalFunctionResolver*) {
  VT_UNSUPPORTED(setExternalFunctionResolver);
}
ExternalFunctionResolver* TestContext::getExternalFunctionResolver() const {
  VT_UNSUPPORTED(getExternalFunctionResolver);
}
void TestContext::addExternalFunction(const ExternalFunction*) {
  VT_UNSUPPORTED(addExternalFunction);
}
const ExternalFunction* TestContext::lookUpExternalFunction(const XMLCh*, const XMLCh*, std::size_t) const {
  VT_UNSUPPORTED(lookUpExternalFunction);
}
const XMLCh* TestContext::getBaseURI() const {
  VT_UNSUPPORTED(getBaseURI);
}
void TestContext::setBaseURI(const XMLCh*) {
  VT_UNSUPPORTED(setBaseURI);
}
StaticContext::NodeSetOrdering TestContext::getNodeSetOrdering() const {
  VT_UNSUPPORTED(getNodeSetOrdering);
}
void TestContext::setNodeSetOrdering(NodeSetOrdering) {
  VT_UNSUPPORTED(setNodeSetOrdering);
}
StaticContext::ConstructionMode TestContext::getConstructionMode() const {
  VT_UNSUPPORTED(getConstructionMode);
}
void TestContext::setConstructionMode(ConstructionMode) {
  VT_UNSUPPORTED(setConstructionMode);
}
void TestContext::setPreserveBoundarySpace(bool) {
  VT_UNSUPPORTED(setPreserveBoundarySpace);
}
bool TestContext::getPreserveBoundarySpace() const {
  VT_UNSUPPORTED(getPreserveBoundarySpace);
}
StaticContext::FLWOROrderingMode TestContext::getDefaultFLWOROrderingMode() const {
  VT_UNSUPPORTED(getDefaultFLWOROrderingMode);
}
void TestContext::setDefaultFLWOROrderingMode(FLWOROrderingMode) {
  VT_UNSUPPORTED(setDefaultFLWOROrderingMode);
}
void TestContext::setInheritNamespaces(bool) {
  VT_UNSUPPORTED(setInheritNamespaces);
}
bool TestContext::getInheritNamespaces() const {
  VT_UNSUPPORTED(getInheritNamespaces);
}
void TestContext::setPreserveNamespaces(bool) {
  VT_UNSUPPORTED(setPreserveNamespaces);
}
bool TestContext::getPreserveNamespaces() const {
  VT_UNSUPPORTED(getPreserveNamespaces);
}
void TestContext::setRevalidationMode(DocumentCacheEnums::ValidationMode) {
  VT_UNSUPPORTED(setRevalidationMode);
}
DocumentCacheEnums::ValidationMode TestContext::getRevalidationMode() const {
  VT_UNSUPPORTED(getRevalidationMode);
}
void TestContext::setMessageListener(MessageListener*) {
  VT_UNSUPPORTED(setMessageListener);
}
MessageListener* TestContext::getMessageListener() const {
  VT_UNSUPPORTED(getMessageListener);
}
void TestContext::setModule(XQQuery*) {
  VT_UNSUPPORTED(setModule);
}
XQQuery* TestContext::getModule() const {
  VT_UNSUPPORTED(getModule);
}
bool TestContext::getProjection() const {
  VT_UNSUPPORTED(getProjection);
}
void TestContext::setProjection(bool) {
  VT_UNSUPPORTED(setProjection);
}
bool TestContext::getDoLintWarnings() const {
  VT_UNSUPPORTED(getDoLintWarnings);
}
void TestContext::setDoLintWarnings(bool) {
  VT_UNSUPPORTED(setDoLintWarnings);
}
const XMLCh* TestContext::allocateTempVarName(const XMLCh*) {
  VT_UNSUPPORTED(allocateTempVarName);
}
void TestContext::setFTCase(FTCaseOption) {
  VT_UNSUPPORTED(setFTCase);
}
StaticContext::FTCaseOption TestContext::getFTCase() const {
  VT_UNSUPPORTED(getFTCase);
}
DynamicContext* TestContext::createModuleDynamicContext(const DynamicContext*, MemoryManager*) const {
  VT_UNSUPPORTED(createModuleDynamicContext);
}
void TestContext::clearDynamicContext() {
  VT_UNSUPPORTED(clearDynamicContext);
}
void TestContext::setExternalVariable(const XMLCh*, const Result&) {
  VT_UNSUPPORTED(setExternalVariable);
}
const RegexGroupStore* TestContext::getRegexGroupStore() const {
  VT_UNSUPPORTED(getRegexGroupStore);
}
void TestContext::setRegexGroupStore(const RegexGroupStore*) {
  VT_UNSUPPORTED(setRegexGroupStore);
}
RefCountPointer<const ATDurationOrDerived> TestContext::getImplicitTimezone() const {
  VT_UNSUPPORTED(getImplicitTimezone);
}
void TestContext::setImplicitTimezone(const RefCountPointer<const ATDurationOrDerived>&) {
  VT_UNSUPPORTED(setImplicitTimezone);
}
void TestContext::registerURIResolver(URIResolver*, bool) {
  VT_UNSUPPORTED(registerURIResolver);
}
URIResolver* TestContext::getDefaultURIResolver() const {
  VT_UNSUPPORTED(getDefaultURIResolver);
}
void TestContext::setDefaultURIResolver(URIResolver*, bool) {
  VT_UNSUPPORTED(setDefaultURIResolver);
}
void TestContext::setDebugListener(DebugListener*) {
  VT_UNSUPPORTED(setDebugListener);
}
DebugListener* TestContext::getDebugListener() const {
  VT_UNSUPPORTED(getDebugListener);
}
void TestContext::setStackFrame(const StackFrame*) {
  VT_UNSUPPORTED(setStackFrame);
}
const StackFrame* TestContext::getStackFrame() const {
  VT_UNSUPPORTED(getStackFrame);
}
RefCountPointer<const Node> TestContext::parseDocument(InputSource&, const LocationInfo*, const QueryPathNode*) {
  VT_UNSUPPORTED(parseDocument);
}
Sequence TestContext::resolveDocument(const XMLCh*, const LocationInfo*, const QueryPathNode*) {
  VT_UNSUPPORTED(resolveDocument);
}
Sequence TestContext::resolveCollection(const XMLCh*, const LocationInfo*, const QueryPathNode*) {
  VT_UNSUPPORTED(resolveCollection);
}
Sequence TestContext::resolveDefaultCollection(const QueryPathNode*) {
  VT_UNSUPPORTED(resolveDefaultCollection);
}
bool TestContext::putDocument(const RefCountPointer<const Node>&, const XMLCh*) {
  VT_UNSUPPORTED(putDocument);
}
SequenceBuilder* TestContext::createSequenceBuilder() const {
  VT_UNSUPPORTED(createSequenceBuilder);
}
UpdateFactory* TestContext::createUpdateFactory() const {
  VT_UNSUPPORTED(createUpdateFactory);
}

#undef VT_UNSUPPORTED

}  // namespace vt
