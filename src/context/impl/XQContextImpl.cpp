// The static context of a query.
#include <vantor/context/impl/XQContextImpl.hpp>

#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/ast/StaticType.hpp>
#include <vantor/ast/XQCastAs.hpp>
#include <vantor/context/Collation.hpp>
#include <vantor/context/ExternalFunctionResolver.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/context/ModuleResolver.hpp>
#include <vantor/context/VariableTypeStore.hpp>
#include <vantor/context/impl/CodepointCollation.hpp>
#include <vantor/context/impl/VantorNSResolverImpl.hpp>
#include <vantor/context/impl/XQDynamicContextImpl.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/functions/ExternalFunction.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/functions/FunctionLookup.hpp>
#include <vantor/schema/DocumentCache.hpp>
#include <vantor/schema/SequenceType.hpp>
#include <vantor/simple-api/VantorConfiguration.hpp>
#include <vantor/utils/XPath2Utils.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/util/XMLUri.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <algorithm>
#include <ctime>

// Holds what a query is compiled against, such as namespaces, functions, templates, collations and
// variable types, and makes further contexts from it for modules, execution and debugging. A
// function call is looked up in a table created on demand, then tried as a type constructor. Owned
// objects sit in holders beside the plain pointers that the methods use, so a debug context can
// drop its own and borrow another's. The order of setup and teardown matters, because the item
// factory is built on the document cache.
XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh functionsNamespace[] = u"http://www.w3.org/2005/xpath-functions";

/// The key of a named template: local name, ":" and namespace URI.
void templateKey(XMLBuffer& key, const XMLCh* uri, const XMLCh* name) {
  // Name "a" in namespace "u" gives "a:u", and without a namespace "a:". A local name contains no
  // colon, so two different names cannot give the same key.
  if (name != nullptr) key.append(name);
  key.append(u':');
  if (uri != nullptr) key.append(uri);
}

bool isXMLSchemaName(const XMLCh* uri, const XMLCh* name, const XMLCh* expected) {
  return XMLString::equals(uri, SchemaSymbols::fgURI_SCHEMAFORSCHEMA) && XMLString::equals(name, expected);
}

}  // namespace

XQContextImpl::XQContextImpl(VantorConfiguration* configuration, VantorEnums::Language language, MemoryManager* mm)
  : DynamicContextBase(configuration, mm),
    language_(language),
    contextItemType_(new (&internalMM_) StaticType(StaticType::ITEM_TYPE, 0, 1)),
    defaultFuncNS_(functionsNamespace),
    namedTemplates_(29, NamedTemplates::hasher(), NamedTemplates::key_equal(), &internalMM_),
    templateRules_(VantorAllocator<XQUserFunction*>(&internalMM_)),
    collations_(VantorAllocator<Collation*>(&internalMM_)),
    defaultVariableStore_(&internalMM_, nullptr),
    resolvedExternalFunctions_(VantorAllocator<ExternalFunction*>(&internalMM_)) {
  installDefaultVariableStore(&defaultVariableStore_);
  prologResolver_ = new (&internalMM_) VantorNSResolverImpl(&internalMM_);
  // Both pointers start at the same resolver. Declarations go to prologResolver_, and
  // clearDynamicContext points nsResolver_ back at it.
  nsResolver_ = prologResolver_;
  // The cache has to exist before the item factory, which takes it as an argument.
  ownDocumentCache_.set(configuration_->createDocumentCache(mm));
  documentCache_ = ownDocumentCache_.get();
  ownItemFactory_.set(configuration_->createItemFactory(documentCache_, &internalMM_));
  itemFactory_ = ownItemFactory_.get();
  variableTypeStore_.set(internalMM_.createVariableTypeStore());
  if ((language_ & VantorEnums::LANG_UPDATE) != 0) ensureFunctionTable()->insertUpdateFunctions(&internalMM_);
  // The default collation is stored by name only, so the collation itself must also be registered
  // for getDefaultCollation to find it.
  addCollation(internalMM_.createCollation(CodepointCollation::getInstance()));
  setDefaultCollation(CodepointCollation::getCodepointCollationName());
  adoptConfiguredURIResolver();
}

XQContextImpl::~XQContextImpl() {
  variableTypeStore_->clear();
  // Runs while the item factory and the document cache still exist; both are destroyed further
  // down.
  releaseItems();
  defaultVariableStore_.clear();
  variableTypeStore_.set(nullptr);
  // The factory goes before the cache it was built on, the reverse of their creation.
  ownItemFactory_.set(nullptr);
  ownDocumentCache_.set(nullptr);
  deleteURIResolvers();
  // These are the functions that a resolver handed to lookUpExternalFunction. Each is listed once,
  // so none is deleted twice; functions given to addExternalFunction are not in this list.
  for (ExternalFunction* function : resolvedExternalFunctions_) delete function;
  resolvedExternalFunctions_.clear();
  prologResolver_->release();
}

void XQContextImpl::addNamedTemplate(const XMLCh* uri, const XMLCh* name, XQUserFunction* tp,
                                     const LocationInfo* location) {
  XMLBuffer key(127, XMLPlatformUtils::fgMemoryManager);
  templateKey(key, uri, name);
  // Emplacing an existing key would quietly keep the old template, so a duplicate is looked for
  // first and raised as an error.
  if (namedTemplates_.count(key.getRawBuffer()) != 0) {
    XMLBuffer reason(255, XMLPlatformUtils::fgMemoryManager);
    reason.append(u"Multiple templates have the same expanded QName {");
    if (uri != nullptr) reason.append(uri);
    reason.append(u'}');
    if (name != nullptr) reason.append(name);
    reason.append(u" [err:XTSE0660]");
    VANTOR_RAISE(StaticErrorException, u"XQContextImpl::addNamedTemplate", reason.getRawBuffer(), location);
  }
  // The key is pooled because the buffer that holds its text is gone on return.
  namedTemplates_.emplace(internalMM_.getPooledString(key.getRawBuffer()), tp);
}

StaticContext* XQContextImpl::createModuleContext(MemoryManager* mm) const {
  // The holder deletes the half-built context if a later step throws; release hands it to the
  // caller.
  AutoDelete<XQContextImpl> context(new (mm) XQContextImpl(configuration_, language_, mm));
  context->setMemoryManager(currentMM_);
  context->setModuleResolver(moduleResolver_);
  context->setExternalFunctionResolver(externalFunctionResolver_);
  context->setMessageListener(messageListener_);
  context->setDebugListener(getDebugListener());
  for (Collation* collation : collations_) context->addCollation(collation);
  if (functionTable_ != nullptr) functionTable_->copyExternalFunctionsTo(context.get());
  // Runs last, when the resolvers, listeners, collations and external functions of this context
  // have already been passed on.
  configuration_->populateStaticContext(context.get());
  return context.release();
}

DynamicContext* XQContextImpl::createDynamicContext(MemoryManager* mm) const {
  AutoDelete<XQDynamicContextImpl> context(new (mm) XQDynamicContextImpl(configuration_, this, nullptr, mm));
  configuration_->populateDynamicContext(context.get());
  return context.release();
}

// Builds a fresh context for a query evaluated against the given state, then exchanges several of
// its parts for those of this context. The function table, item factory and document cache are
// borrowed, so this context must outlive the result.
DynamicContext* XQContextImpl::createDebugQueryContext(const RefCountPointer<const Item>& contextItem,
                                                       std::size_t contextPosition, std::size_t contextSize,
                                                       const VariableStore* variables,
                                                       const DOMXPathNSResolver* nsResolver,
                                                       const XMLCh* defaultElementNS, MemoryManager* mm) const {
  AutoDelete<XQContextImpl> context(new (mm) XQContextImpl(configuration_, VantorEnums::LANG_EXTENSIONS, mm));
  XPath2MemoryManager* contextMM = context->getMemoryManager();
  StaticAnalysis* anyItems = new (contextMM->allocate(sizeof(StaticAnalysis))) StaticAnalysis(contextMM);
  // Only the names of the variables are known here, not their types, so all are declared with one
  // shared analysis that allows any number of items.
  anyItems->getStaticType() = StaticType(StaticType::ITEM_TYPE, 0, StaticType::UNLIMITED);
  if (variables != nullptr) {
    VariableNames names;
    variables->getInScopeVariables(names);
    for (const auto& name : names)
      context->variableTypeStore_->declareGlobalVar(name.first, name.second, *anyItems, nullptr);
  }
  // The constructor's resolver must be released before its pointer is overwritten. nsResolver_
  // pointed at it too, so both are set anew.
  context->prologResolver_->release();
  context->prologResolver_ = new (contextMM) VantorNSResolverImpl(contextMM, nsResolver);
  context->nsResolver_ = context->prologResolver_;
  context->defaultElementNS_ = defaultElementNS;
  context->defaultFuncNS_ = defaultFuncNS_;
  // A table that exists is shared, not copied: a function added through the new context also
  // appears in this one.
  context->functionTable_ = functionTable_;
  // From these resets until the two assignments below, itemFactory_ and documentCache_ point to
  // destroyed objects, so nothing may use them in between.
  context->ownItemFactory_.set(nullptr);
  context->ownDocumentCache_.set(nullptr);
  context->itemFactory_ = itemFactory_;
  context->documentCache_ = documentCache_;
  context->setContextItem(contextItem);
  context->setContextPosition(contextPosition);
  context->setContextSize(contextSize);
  // Without variables, the constructor's default store stays in place.
  if (variables != nullptr) context->setVariableStore(variables);
  return context.release();
}

void XQContextImpl::setContextItemType(const StaticType& type) {
  *contextItemType_ = type;
}

const XMLCh* XQContextImpl::getUriBoundToPrefix(const XMLCh* prefix, const LocationInfo* location) const {
  return uriBoundToPrefix(prefix, location, u"XQContextImpl::getUriBoundToPrefix");
}

void XQContextImpl::setNamespaceBinding(const XMLCh* prefix, const XMLCh* uri) {
  // Checked before anything is stored, so a rejected pair leaves the bindings as they were.
  VantorNSResolverImpl::forbiddenBindingCheck(prefix, uri, nullptr);
  prologResolver_->addNamespaceBinding(prefix, uri);
}

bool XQContextImpl::isTypeOrDerivedFromType(const XMLCh* uri, const XMLCh* typeName, const XMLCh* uriToCheck,
                                            const XMLCh* typeNameToCheck) const {
  return documentCache_->isTypeOrDerivedFromType(uri, typeName, uriToCheck, typeNameToCheck);
}

void XQContextImpl::setXMLEntityResolver(XMLEntityResolver* handler) {
  documentCache_->setXMLEntityResolver(handler);
}

XMLEntityResolver* XQContextImpl::getXMLEntityResolver() const {
  return documentCache_->getXMLEntityResolver();
}

VectorOfStrings* XQContextImpl::resolveModuleURI(const XMLCh* uri) const {
  VectorOfStrings* locations =
      new (currentMM_->allocate(sizeof(VectorOfStrings))) VectorOfStrings(VantorAllocator<const XMLCh*>(currentMM_));
  // Without a module resolver the caller gets an empty vector, not null.
  if (moduleResolver_ != nullptr) moduleResolver_->findModuleLocations(*locations, uri, this);
  return locations;
}

void XQContextImpl::addSchemaLocation(const XMLCh* uri, VectorOfStrings* locations, const LocationInfo* location) {
  documentCache_->addSchemaLocation(uri, locations, this, location);
}

void XQContextImpl::addTemplate(XQUserFunction* tp) {
  // Only a named template enters the name map, while a rule list keeps named and unnamed ones in
  // the order added. A duplicate name raises before the push, so that template joins neither. The
  // template also serves as the location of the error.
  if (tp->getName() != nullptr) addNamedTemplate(tp->getURI(), tp->getName(), tp, tp);
  templateRules_.push_back(tp);
}

const XQUserFunction* XQContextImpl::lookUpNamedTemplate(const XMLCh* uri, const XMLCh* name) const {
  XMLBuffer key(127, XMLPlatformUtils::fgMemoryManager);
  templateKey(key, uri, name);
  const auto found = namedTemplates_.find(key.getRawBuffer());
  return found == namedTemplates_.end() ? nullptr : found->second;
}

FunctionLookup* XQContextImpl::ensureFunctionTable() {
  // In a debug context the pointer may already refer to a borrowed table, which is then used as it
  // is.
  if (functionTable_ == nullptr) {
    ownFunctionTable_.set(new (&internalMM_) FunctionLookup(&internalMM_));
    functionTable_ = ownFunctionTable_.get();
  }
  return functionTable_;
}

void XQContextImpl::addCustomFunction(FuncFactory* func) {
  ensureFunctionTable()->insertFunction(func);
}

void XQContextImpl::removeCustomFunction(FuncFactory* func) {
  // Without a table there is nothing to remove, so none is created for this.
  if (functionTable_ != nullptr) functionTable_->removeFunction(func);
}

ASTNode* XQContextImpl::lookUpFunction(const XMLCh* uri, const XMLCh* name,
                                       const std::vector<ASTNode*, VantorAllocator<ASTNode*>>& args,
                                       const LocationInfo* location) const {
  // The lookup comes first, so a function found there wins over a type constructor of the same
  // name.
  ASTNode* call = FunctionLookup::lookUpGlobalFunction(uri, name, args, currentMM_, functionTable_);
  if (call != nullptr) {
    call->setLocationInfo(location);
    return call;
  }
  // A constructor takes exactly one argument; with any other count the name is simply not found,
  // which null reports.
  return args.size() == 1 ? constructorFunction(uri, name, args[0], location) : nullptr;
}

// T($a) means $a cast as T?, for an atomic type T other than xs:NOTATION and xs:anyAtomicType.
ASTNode* XQContextImpl::constructorFunction(const XMLCh* uri, const XMLCh* name, ASTNode* argument,
                                            const LocationInfo* location) const {
  try {
    bool isPrimitive = false;
    // Called only to learn whether the type exists: the results are ignored, and an unknown name
    // throws.
    itemFactory_->getPrimitiveTypeIndex(uri, name, isPrimitive);
  } catch (TypeNotFoundException&) {
    return nullptr;
  }
  if (isXMLSchemaName(uri, name, u"NOTATION") || isXMLSchemaName(uri, name, u"anyAtomicType")) return nullptr;
  // The optional occurrence is the "?" in the cast, so an empty argument is allowed. Example:
  // xs:integer($a) becomes $a cast as xs:integer?.
  SequenceType* type =
      new (currentMM_) SequenceType(currentMM_->getPooledString(uri), name, SequenceType::OCCURS_OPTIONAL, currentMM_);
  type->setLocationInfo(location);
  ASTNode* cast = new (currentMM_) XQCastAs(argument, type, currentMM_);
  cast->setLocationInfo(location);
  return cast;
}

void XQContextImpl::addExternalFunction(const ExternalFunction* func) {
  ensureFunctionTable()->insertExternalFunction(func);
}

const ExternalFunction* XQContextImpl::lookUpExternalFunction(const XMLCh* uri, const XMLCh* name,
                                                              std::size_t numArgs) const {
  // The resolver is asked before the table, so its functions take precedence.
  if (externalFunctionResolver_ != nullptr) {
    ExternalFunction* found = externalFunctionResolver_->findExternalFunction(uri, name, numArgs, this);
    if (found != nullptr) {
      // A resolver may hand out one object many times; it is deleted once.
      if (std::find(resolvedExternalFunctions_.begin(), resolvedExternalFunctions_.end(), found) ==
          resolvedExternalFunctions_.end()) {
        // The guard deletes the function if push_back throws. Once the list holds it, the
        // destructor of this context is responsible for it.
        AutoDelete<ExternalFunction> guard(found);
        resolvedExternalFunctions_.push_back(found);
        guard.release();
      }
      return found;
    }
  }
  return FunctionLookup::lookUpGlobalExternalFunction(uri, name, numArgs, functionTable_);
}

Collation* XQContextImpl::findCollation(const XMLCh* uri) const {
  for (Collation* collation : collations_) {
    if (XMLString::equals(collation->getCollationName(), uri)) return collation;
  }
  return nullptr;
}

Collation* XQContextImpl::getCollation(const XMLCh* uri, const LocationInfo* location) const {
  // Null is treated like "", so the code below can rely on having a string.
  if (uri == nullptr) uri = XMLUni::fgZeroLenString;
  // Comparisons ask for the default collation per item: a name as it is
  // written is found before any URI is parsed.
  if (Collation* collation = findCollation(uri)) return collation;
  // Only a name that is not an absolute URI is resolved, and only when there is a base. Example: a
  // base ending in "/col/" and the name "de" give a URI ending in "/col/de".
  if (!XMLUri::isValidURI(false, uri) && baseURI_ != nullptr && *baseURI_ != 0) {
    try {
      XMLUri base(baseURI_, XMLPlatformUtils::fgMemoryManager);
      XMLUri resolved(&base, uri, XMLPlatformUtils::fgMemoryManager);
      // Pooled because `resolved` owns the text and ends with this block, while `uri` is used
      // below.
      uri = currentMM_->getPooledString(resolved.getUriText());
    } catch (const XMLException&) {
      // An unresolvable reference is compared as it is.
    }
  }
  // Searched again because `uri` may have changed; the error message then shows the resolved form.
  if (Collation* collation = findCollation(uri)) return collation;
  XMLBuffer reason(255, XMLPlatformUtils::fgMemoryManager);
  reason.append(u"The requested collation ('");
  reason.append(uri);
  reason.append(u"') is not defined [err:FOCH0002]");
  VANTOR_RAISE(ContextException, u"XQContextImpl::getCollation", reason.getRawBuffer(), location);
}

Collation* XQContextImpl::getDefaultCollation(const LocationInfo* location) const {
  return getCollation(defaultCollation_, location);
}

void XQContextImpl::setDefaultCollation(const XMLCh* uri) {
  // No check is made here that such a collation exists: an unknown name raises an error only when
  // getDefaultCollation is called.
  defaultCollation_ = currentMM_->getPooledString(uri);
}

void XQContextImpl::setBaseURI(const XMLCh* newURI) {
  baseURI_ = internalMM_.getPooledString(newURI);
}

const XMLCh* XQContextImpl::allocateTempVarName(const XMLCh* prefix) {
  XMLBuffer name(31, XMLPlatformUtils::fgMemoryManager);
  // A variable name in a query cannot start with "#", so the result cannot clash with one. The
  // counter keeps results apart: at 4, prefix "x" gives "#x4", and a null prefix next gives
  // "#tmp5".
  name.append(u'#');
  name.append(prefix != nullptr ? prefix : u"tmp");
  XPath2Utils::numToBuf(tempVarCounter_++, name);
  return currentMM_->getPooledString(name.getRawBuffer());
}

void XQContextImpl::clearDynamicContext() {
  // Bindings added to the prolog resolver survive the reset; only the current resolver is switched
  // back to it.
  nsResolver_ = prologResolver_;
  resetDynamicState();
}
