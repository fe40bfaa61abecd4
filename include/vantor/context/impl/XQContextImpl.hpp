// The static context of a query, which also serves as a dynamic context
// wherever one is expected before execution.
#pragma once

#include <vantor/context/impl/DynamicContextBase.hpp>
#include <vantor/context/impl/VarStoreImpl.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/VantorAllocator.hpp>

#include <xercesc/util/XercesDefs.hpp>

#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class FunctionLookup;
class VantorNSResolverImpl;

/// Built over a configuration (not owned, must outlive the context) and the
/// caller's memory manager, over which it keeps an arena that everything it
/// allocates comes from; deleting the context frees the arena. It deletes
/// the document cache and item factory it had the configuration make (not
/// those it is given), the URI resolvers it adopted and the external
/// functions its resolver supplied; collations, listeners, resolvers that
/// are not adopted and the module are never deleted. The constructor does
/// not call `populateStaticContext`; errors of the configuration's
/// factories propagate, and what was built is released.
class XQContextImpl : public DynamicContextBase {
public:
  XQContextImpl(VantorConfiguration* configuration, VantorEnums::Language language,
                XERCES_CPP_NAMESPACE::MemoryManager* mm);
  ~XQContextImpl() override;

  /// Files `tp` under (uri, name); a second template of that name raises
  /// `StaticErrorException` (XTSE0660) at `location`. Not owned.
  void addNamedTemplate(const XMLCh* uri, const XMLCh* name, XQUserFunction* tp, const LocationInfo* location);

  /// Shares the configuration and language; copies resolvers, listeners,
  /// collations and external functions, not custom functions.
  StaticContext* createModuleContext(XERCES_CPP_NAMESPACE::MemoryManager* mm) const override;
  DynamicContext* createDynamicContext(XERCES_CPP_NAMESPACE::MemoryManager* mm) const override;
  /// Sees every variable of `variables` as a global of type item()*, and
  /// shares this context's document cache, item factory and function table.
  DynamicContext* createDebugQueryContext(const RefCountPointer<const Item>& contextItem, std::size_t contextPosition,
                                          std::size_t contextSize, const VariableStore* variables,
                                          const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* nsResolver,
                                          const XMLCh* defaultElementNS,
                                          XERCES_CPP_NAMESPACE::MemoryManager* mm) const override;

  VantorEnums::Language getLanguage() const override { return language_; }
  ItemFactory* getItemFactory() const override { return itemFactory_; }
  void setItemFactory(ItemFactory* factory) override { itemFactory_ = factory; }
  const StaticType& getContextItemType() const override { return *contextItemType_; }
  void setContextItemType(const StaticType& type) override;
  bool getXPath1CompatibilityMode() const override { return xpath1Compatibility_; }
  void setXPath1CompatibilityMode(bool newMode) override { xpath1Compatibility_ = newMode; }

  const XMLCh* getUriBoundToPrefix(const XMLCh* prefix, const LocationInfo* location) const override;
  void setNamespaceBinding(const XMLCh* prefix, const XMLCh* uri) override;
  const XMLCh* getDefaultFuncNS() const override { return defaultFuncNS_; }
  void setDefaultFuncNS(const XMLCh* newNS) override { defaultFuncNS_ = newNS; }

  DocumentCache* getDocumentCache() const override { return documentCache_; }
  void setDocumentCache(DocumentCache* docCache) override { documentCache_ = docCache; }
  void switchDocumentCache(DocumentCache* docCache) override { documentCache_ = docCache; }
  bool isTypeOrDerivedFromType(const XMLCh* uri, const XMLCh* typeName, const XMLCh* uriToCheck,
                               const XMLCh* typeNameToCheck) const override;
  void setXMLEntityResolver(XERCES_CPP_NAMESPACE::XMLEntityResolver* handler) override;
  XERCES_CPP_NAMESPACE::XMLEntityResolver* getXMLEntityResolver() const override;

  void setModuleResolver(ModuleResolver* resolver) override { moduleResolver_ = resolver; }
  ModuleResolver* getModuleResolver() const override { return moduleResolver_; }
  VectorOfStrings* resolveModuleURI(const XMLCh* uri) const override;
  void addSchemaLocation(const XMLCh* uri, VectorOfStrings* locations, const LocationInfo* location) override;
  VariableTypeStore* getVariableTypeStore() override { return variableTypeStore_.get(); }

  /// A named template is also filed by name (see `addNamedTemplate`); every
  /// template joins the template rules.
  void addTemplate(XQUserFunction* tp) override;
  const XQUserFunction* lookUpNamedTemplate(const XMLCh* uri, const XMLCh* name) const override;
  const UserFunctions& getTemplateRules() const override { return templateRules_; }

  void addCustomFunction(FuncFactory* func) override;
  void removeCustomFunction(FuncFactory* func) override;
  /// The library's functions first, then this context's table, then (for
  /// one argument) the constructor function of an atomic type.
  ASTNode* lookUpFunction(const XMLCh* uri, const XMLCh* name,
                          const std::vector<ASTNode*, VantorAllocator<ASTNode*>>& args,
                          const LocationInfo* location) const override;
  void setExternalFunctionResolver(ExternalFunctionResolver* resolver) override {
    externalFunctionResolver_ = resolver;
  }
  ExternalFunctionResolver* getExternalFunctionResolver() const override { return externalFunctionResolver_; }
  void addExternalFunction(const ExternalFunction* func) override;
  /// The resolver's answer first (kept and deleted with the context), then the tables.
  const ExternalFunction* lookUpExternalFunction(const XMLCh* uri, const XMLCh* name,
                                                 std::size_t numArgs) const override;

  /// A relative URI is resolved against the base URI first, when one is set.
  Collation* getCollation(const XMLCh* uri, const LocationInfo* location) const override;
  void addCollation(Collation* collation) override { collations_.push_back(collation); }
  Collation* getDefaultCollation(const LocationInfo* location) const override;
  void setDefaultCollation(const XMLCh* uri) override;

  const XMLCh* getBaseURI() const override { return baseURI_; }
  void setBaseURI(const XMLCh* newURI) override;
  NodeSetOrdering getNodeSetOrdering() const override { return nodeSetOrdering_; }
  void setNodeSetOrdering(NodeSetOrdering newOrder) override { nodeSetOrdering_ = newOrder; }
  ConstructionMode getConstructionMode() const override { return constructionMode_; }
  void setConstructionMode(ConstructionMode newMode) override { constructionMode_ = newMode; }
  void setPreserveBoundarySpace(bool value) override { preserveBoundarySpace_ = value; }
  bool getPreserveBoundarySpace() const override { return preserveBoundarySpace_; }
  FLWOROrderingMode getDefaultFLWOROrderingMode() const override { return flworOrderingMode_; }
  void setDefaultFLWOROrderingMode(FLWOROrderingMode newMode) override { flworOrderingMode_ = newMode; }
  void setInheritNamespaces(bool value) override { inheritNamespaces_ = value; }
  bool getInheritNamespaces() const override { return inheritNamespaces_; }
  void setPreserveNamespaces(bool value) override { preserveNamespaces_ = value; }
  bool getPreserveNamespaces() const override { return preserveNamespaces_; }
  void setRevalidationMode(DocumentCacheEnums::ValidationMode mode) override { revalidationMode_ = mode; }
  DocumentCacheEnums::ValidationMode getRevalidationMode() const override { return revalidationMode_; }
  void setModule(XQQuery* module) override { module_ = module; }
  XQQuery* getModule() const override { return module_; }
  bool getDoLintWarnings() const override { return doLintWarnings_; }
  void setDoLintWarnings(bool enabled) override { doLintWarnings_ = enabled; }
  bool getDeferTypeMismatches() const override { return deferTypeMismatches_; }
  void setDeferTypeMismatches(bool enabled) override { deferTypeMismatches_ = enabled; }
  const XMLCh* allocateTempVarName(const XMLCh* prefix) override;
  void setFTCase(FTCaseOption option) override { ftCase_ = option; }
  FTCaseOption getFTCase() const override { return ftCase_; }

  /// The prolog's namespace resolver again, then as for a new execution.
  void clearDynamicContext() override;

private:
  /// The collation named exactly `uri`, or null.
  Collation* findCollation(const XMLCh* uri) const;
  typedef std::unordered_map<std::u16string_view, XQUserFunction*, std::hash<std::u16string_view>,
                             std::equal_to<std::u16string_view>,
                             VantorAllocator<std::pair<const std::u16string_view, XQUserFunction*>>>
      NamedTemplates;

  /// The own function table, made on first use.
  FunctionLookup* ensureFunctionTable();
  ASTNode* constructorFunction(const XMLCh* uri, const XMLCh* name, ASTNode* argument,
                               const LocationInfo* location) const;

  VantorEnums::Language language_;
  AutoDelete<StaticType> contextItemType_;
  bool xpath1Compatibility_ = false;
  VantorNSResolverImpl* prologResolver_ = nullptr;
  const XMLCh* defaultFuncNS_;
  AutoDelete<DocumentCache> ownDocumentCache_;
  AutoDelete<ItemFactory> ownItemFactory_;
  DocumentCache* documentCache_ = nullptr;
  ItemFactory* itemFactory_ = nullptr;
  AutoDelete<VariableTypeStore> variableTypeStore_;
  NamedTemplates namedTemplates_;
  UserFunctions templateRules_;
  AutoDelete<FunctionLookup> ownFunctionTable_;
  FunctionLookup* functionTable_ = nullptr;
  std::vector<Collation*, VantorAllocator<Collation*>> collations_;
  const XMLCh* defaultCollation_ = nullptr;
  ConstructionMode constructionMode_ = CONSTRUCT_PRESERVE;
  NodeSetOrdering nodeSetOrdering_ = NODES_ORDERED;
  FLWOROrderingMode flworOrderingMode_ = EMPTY_SORTS_LEAST;
  bool preserveBoundarySpace_ = false;
  bool preserveNamespaces_ = true;
  bool inheritNamespaces_ = true;
  DocumentCacheEnums::ValidationMode revalidationMode_ = DocumentCacheEnums::VALIDATION_LAX;
  XQQuery* module_ = nullptr;
  const XMLCh* baseURI_ = nullptr;
  VarStoreImpl defaultVariableStore_;
  ModuleResolver* moduleResolver_ = nullptr;
  ExternalFunctionResolver* externalFunctionResolver_ = nullptr;
  mutable std::vector<ExternalFunction*, VantorAllocator<ExternalFunction*>> resolvedExternalFunctions_;
  bool doLintWarnings_ = false;
  bool deferTypeMismatches_ = false;
  unsigned int tempVarCounter_ = 0;
  FTCaseOption ftCase_ = FT_CASE_INSENSITIVE;
};
