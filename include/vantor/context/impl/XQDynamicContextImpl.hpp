// The dynamic context of one execution: its own run-time state over a
// static context that it proxies.
#pragma once

#include <vantor/context/impl/DynamicContextBase.hpp>
#include <vantor/memory/VantorAllocator.hpp>

#include <vector>

/// Answers the run-time operations and a few static ones (namespaces in
/// force, default collation, document cache, item factory, listeners,
/// projection, memory) itself, forwards what evaluation reads to the static
/// context, and refuses every other static operation with `ContextException`
/// ("You cannot change the static context when using a proxying dynamic
/// context" for changes, "The static context is not available from a
/// proxying dynamic context" for reads), changing nothing. The static
/// context is not owned and must outlive this one. Its document cache is
/// derived from the static context's; it deletes that cache and every cache
/// and item factory it is given (other than the static context's own) when
/// it is destroyed.
class XQDynamicContextImpl : public DynamicContextBase {
public:
  /// `defaultVariableStore` is shared and not owned; null makes an own one.
  XQDynamicContextImpl(VantorConfiguration* configuration, const StaticContext* staticContext,
                       VarStoreImpl* defaultVariableStore, XERCES_CPP_NAMESPACE::MemoryManager* creatingMM);
  ~XQDynamicContextImpl() override;

  // Answered here.
  ItemFactory* getItemFactory() const override { return itemFactory_; }
  /// Takes ownership of `factory`.
  void setItemFactory(ItemFactory* factory) override;
  const XMLCh* getUriBoundToPrefix(const XMLCh* prefix, const LocationInfo* location) const override;
  DocumentCache* getDocumentCache() const override { return documentCache_; }
  /// Takes ownership of `docCache`.
  void setDocumentCache(DocumentCache* docCache) override;
  void switchDocumentCache(DocumentCache* docCache) override { documentCache_ = docCache; }
  void setXMLEntityResolver(XERCES_CPP_NAMESPACE::XMLEntityResolver* handler) override;
  XERCES_CPP_NAMESPACE::XMLEntityResolver* getXMLEntityResolver() const override;
  /// Pooled in the current memory manager; looked up in the static context.
  void setDefaultCollation(const XMLCh* uri) override;
  Collation* getDefaultCollation(const LocationInfo* location) const override;
  /// The namespace resolver of the static context again, then as for a new execution.
  void clearDynamicContext() override;

  // Forwarded to the static context.
  StaticContext* createModuleContext(XERCES_CPP_NAMESPACE::MemoryManager* mm) const override;
  DynamicContext* createDynamicContext(XERCES_CPP_NAMESPACE::MemoryManager* mm) const override;
  DynamicContext* createDebugQueryContext(const RefCountPointer<const Item>& contextItem, std::size_t contextPosition,
                                          std::size_t contextSize, const VariableStore* variables,
                                          const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* nsResolver,
                                          const XMLCh* defaultElementNS,
                                          XERCES_CPP_NAMESPACE::MemoryManager* mm) const override;
  VantorEnums::Language getLanguage() const override;
  bool isTypeOrDerivedFromType(const XMLCh* uri, const XMLCh* typeName, const XMLCh* uriToCheck,
                               const XMLCh* typeNameToCheck) const override;
  VectorOfStrings* resolveModuleURI(const XMLCh* uri) const override;
  const XQUserFunction* lookUpNamedTemplate(const XMLCh* uri, const XMLCh* name) const override;
  const UserFunctions& getTemplateRules() const override;
  Collation* getCollation(const XMLCh* uri, const LocationInfo* location) const override;
  const XMLCh* getBaseURI() const override;
  ConstructionMode getConstructionMode() const override;
  bool getInheritNamespaces() const override;
  bool getPreserveNamespaces() const override;
  FTCaseOption getFTCase() const override;

  // Refused: changes.
  void setContextItemType(const StaticType& type) override;
  void setXPath1CompatibilityMode(bool newMode) override;
  void setNamespaceBinding(const XMLCh* prefix, const XMLCh* uri) override;
  void setDefaultFuncNS(const XMLCh* newNS) override;
  void setModuleResolver(ModuleResolver* resolver) override;
  void addSchemaLocation(const XMLCh* uri, VectorOfStrings* locations, const LocationInfo* location) override;
  VariableTypeStore* getVariableTypeStore() override;
  void addTemplate(XQUserFunction* tp) override;
  void addCustomFunction(FuncFactory* func) override;
  void removeCustomFunction(FuncFactory* func) override;
  void setExternalFunctionResolver(ExternalFunctionResolver* resolver) override;
  void addExternalFunction(const ExternalFunction* func) override;
  void addCollation(Collation* collation) override;
  void setBaseURI(const XMLCh* newURI) override;
  void setNodeSetOrdering(NodeSetOrdering newOrder) override;
  void setConstructionMode(ConstructionMode newMode) override;
  void setPreserveBoundarySpace(bool value) override;
  void setDefaultFLWOROrderingMode(FLWOROrderingMode newMode) override;
  void setInheritNamespaces(bool value) override;
  void setPreserveNamespaces(bool value) override;
  void setRevalidationMode(DocumentCacheEnums::ValidationMode mode) override;
  void setModule(XQQuery* module) override;
  void setDoLintWarnings(bool enabled) override;
  const XMLCh* allocateTempVarName(const XMLCh* prefix) override;

  // Refused: reads.
  const StaticType& getContextItemType() const override;
  bool getXPath1CompatibilityMode() const override;
  const XMLCh* getDefaultFuncNS() const override;
  ModuleResolver* getModuleResolver() const override;
  ASTNode* lookUpFunction(const XMLCh* uri, const XMLCh* name,
                          const std::vector<ASTNode*, VantorAllocator<ASTNode*>>& args,
                          const LocationInfo* location) const override;
  ExternalFunctionResolver* getExternalFunctionResolver() const override;
  const ExternalFunction* lookUpExternalFunction(const XMLCh* uri, const XMLCh* name,
                                                 std::size_t numArgs) const override;
  NodeSetOrdering getNodeSetOrdering() const override;
  bool getPreserveBoundarySpace() const override;
  FLWOROrderingMode getDefaultFLWOROrderingMode() const override;
  DocumentCacheEnums::ValidationMode getRevalidationMode() const override;
  XQQuery* getModule() const override;
  bool getDoLintWarnings() const override;
  void setFTCase(FTCaseOption option) override;

private:
  const StaticContext* staticContext_;
  const XMLCh* defaultCollation_ = nullptr;
  bool ownsDefaultVariableStore_;
  ItemFactory* itemFactory_;
  DocumentCache* documentCache_ = nullptr;
  std::vector<ItemFactory*, VantorAllocator<ItemFactory*>> ownedItemFactories_;
  std::vector<DocumentCache*, VantorAllocator<DocumentCache*>> ownedDocumentCaches_;
};
