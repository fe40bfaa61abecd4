// A dynamic context for unit tests that need one before the real contexts exist.
#pragma once

#include <vantor/ast/StaticType.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/impl/VarStoreImpl.hpp>
#include <vantor/memory/XPath2MemoryManagerImpl.hpp>

#include <cstddef>
#include <functional>
#include <vector>

namespace vt {

/// A `DynamicContext` over its own heap-backed arena with real behaviour for
/// the memory manager, the focus, the variable stores and external
/// variables, collations (the codepoint collation built in, by URI), the
/// namespace bindings (xml and xmlns prebound), the context item type, the
/// variable type store, the current time and the interrupt test. Every other
/// operation raises an internal error naming itself; a test subclasses the
/// context to answer one of them.
class TestContext : public DynamicContext {
public:
  TestContext();
  ~TestContext() override;

  /// Called by every `testInterrupt`; it may throw to stop an evaluation.
  void setInterruptHook(std::function<void()> hook) { interruptHook_ = std::move(hook); }
  unsigned int getInterruptCount() const { return interruptCount_; }
  /// The store that is the variable and global store of a fresh context.
  VarStoreImpl& getDefaultVariableStore() { return defaultStore_; }

  // Real behaviour.
  XPath2MemoryManager* getMemoryManager() const override { return currentMM_; }
  void setMemoryManager(XPath2MemoryManager* mm) override { currentMM_ = mm; }
  RefCountPointer<const Item> getContextItem() const override;
  void setContextItem(const RefCountPointer<const Item>& item) override;
  std::size_t getContextPosition() const override { return contextPosition_; }
  void setContextPosition(std::size_t pos) override { contextPosition_ = pos; }
  std::size_t getContextSize() const override { return contextSize_; }
  void setContextSize(std::size_t size) override { contextSize_ = size; }
  const VariableStore* getVariableStore() const override { return variableStore_; }
  void setVariableStore(const VariableStore* store) override;
  const VariableStore* getGlobalVariableStore() const override { return globalStore_; }
  void setGlobalVariableStore(const VariableStore* store) override { globalStore_ = store; }
  void setExternalVariable(const XMLCh* namespaceURI, const XMLCh* name, const Result& value) override;
  Collation* getCollation(const XMLCh* uri, const LocationInfo* location) const override;
  void addCollation(Collation* collation) override { collations_.push_back(collation); }
  Collation* getDefaultCollation(const LocationInfo* location) const override;
  void setDefaultCollation(const XMLCh* uri) override;
  const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* getNSResolver() const override { return nsResolver_; }
  void setNSResolver(const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* resolver) override { nsResolver_ = resolver; }
  const XMLCh* getUriBoundToPrefix(const XMLCh* prefix, const LocationInfo* location) const override;
  const XMLCh* getPrefixBoundToUri(const XMLCh* uri) const override;
  void setNamespaceBinding(const XMLCh* prefix, const XMLCh* uri) override;
  const XMLCh* getDefaultElementAndTypeNS() const override { return defaultElementNS_; }
  void setDefaultElementAndTypeNS(const XMLCh* newNS) override { defaultElementNS_ = newNS; }
  const StaticType& getContextItemType() const override { return contextItemType_; }
  void setContextItemType(const StaticType& type) override { contextItemType_ = type; }
  VariableTypeStore* getVariableTypeStore() override { return variableTypeStore_; }
  std::time_t getCurrentTime() const override { return currentTime_; }
  void setCurrentTime(std::time_t newTime) override { currentTime_ = newTime; }
  void testInterrupt() const override;

  // Not supported: each raises an internal error.
  StaticContext* createModuleContext(XERCES_CPP_NAMESPACE::MemoryManager* mm) const override;
  DynamicContext* createDynamicContext(XERCES_CPP_NAMESPACE::MemoryManager* mm) const override;
  DynamicContext* createDebugQueryContext(const RefCountPointer<const Item>& contextItem, std::size_t contextPosition,
                                          std::size_t contextSize, const VariableStore* variables,
                                          const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* nsResolver,
                                          const XMLCh* defaultElementNS,
                                          XERCES_CPP_NAMESPACE::MemoryManager* mm) const override;
  VantorConfiguration* getConfiguration() const override;
  VantorEnums::Language getLanguage() const override;
  ItemFactory* getItemFactory() const override;
  void setItemFactory(ItemFactory* factory) override;
  bool getXPath1CompatibilityMode() const override;
  void setXPath1CompatibilityMode(bool newMode) override;
  const XMLCh* getDefaultFuncNS() const override;
  void setDefaultFuncNS(const XMLCh* newNS) override;
  DocumentCache* getDocumentCache() const override;
  void setDocumentCache(DocumentCache* docCache) override;
  bool isTypeOrDerivedFromType(const XMLCh* uri, const XMLCh* typeName, const XMLCh* uriToCheck,
                               const XMLCh* typeNameToCheck) const override;
  void setXMLEntityResolver(XERCES_CPP_NAMESPACE::XMLEntityResolver* handler) override;
  XERCES_CPP_NAMESPACE::XMLEntityResolver* getXMLEntityResolver() const override;
  void setModuleResolver(ModuleResolver* resolver) override;
  ModuleResolver* getModuleResolver() const override;
  VectorOfStrings* resolveModuleURI(const XMLCh* uri) const override;
  void addSchemaLocation(const XMLCh* uri, VectorOfStrings* locations, const LocationInfo* location) override;
  void addTemplate(XQUserFunction* tp) override;
  const XQUserFunction* lookUpNamedTemplate(const XMLCh* uri, const XMLCh* name) const override;
  const UserFunctions& getTemplateRules() const override;
  void addCustomFunction(FuncFactory* func) override;
  void removeCustomFunction(FuncFactory* func) override;
  ASTNode* lookUpFunction(const XMLCh* uri, const XMLCh* name,
                          const std::vector<ASTNode*, VantorAllocator<ASTNode*>>& args,
                          const LocationInfo* location) const override;
  void setExternalFunctionResolver(ExternalFunctionResolver* resolver) override;
  ExternalFunctionResolver* getExternalFunctionResolver() const override;
  void addExternalFunction(const ExternalFunction* func) override;
  const ExternalFunction* lookUpExternalFunction(const XMLCh* uri, const XMLCh* name,
                                                 std::size_t numArgs) const override;
  const XMLCh* getBaseURI() const override;
  void setBaseURI(const XMLCh* newURI) override;
  NodeSetOrdering getNodeSetOrdering() const override;
  void setNodeSetOrdering(NodeSetOrdering newOrder) override;
  ConstructionMode getConstructionMode() const override;
  void setConstructionMode(ConstructionMode newMode) override;
  void setPreserveBoundarySpace(bool value) override;
  bool getPreserveBoundarySpace() const override;
  FLWOROrderingMode getDefaultFLWOROrderingMode() const override;
  void setDefaultFLWOROrderingMode(FLWOROrderingMode newMode) override;
  void setInheritNamespaces(bool value) override;
  bool getInheritNamespaces() const override;
  void setPreserveNamespaces(bool value) override;
  bool getPreserveNamespaces() const override;
  void setRevalidationMode(DocumentCacheEnums::ValidationMode mode) override;
  DocumentCacheEnums::ValidationMode getRevalidationMode() const override;
  void setMessageListener(MessageListener* listener) override;
  MessageListener* getMessageListener() const override;
  void setModule(XQQuery* module) override;
  XQQuery* getModule() const override;
  bool getProjection() const override;
  void setProjection(bool enabled) override;
  bool getDoLintWarnings() const override;
  void setDoLintWarnings(bool enabled) override;
  const XMLCh* allocateTempVarName(const XMLCh* prefix) override;
  void setFTCase(FTCaseOption option) override;
  FTCaseOption getFTCase() const override;

  DynamicContext* createModuleDynamicContext(const DynamicContext* moduleCtx,
                                             XERCES_CPP_NAMESPACE::MemoryManager* mm) const override;
  void clearDynamicContext() override;
  void setExternalVariable(const XMLCh* qname, const Result& value) override;
  const RegexGroupStore* getRegexGroupStore() const override;
  void setRegexGroupStore(const RegexGroupStore* store) override;
  RefCountPointer<const ATDurationOrDerived> getImplicitTimezone() const override;
  void setImplicitTimezone(const RefCountPointer<const ATDurationOrDerived>& timezoneAsDuration) override;
  void registerURIResolver(URIResolver* resolver, bool adopt) override;
  URIResolver* getDefaultURIResolver() const override;
  void setDefaultURIResolver(URIResolver* resolver, bool adopt) override;
  void setDebugListener(DebugListener* listener) override;
  DebugListener* getDebugListener() const override;
  void setStackFrame(const StackFrame* frame) override;
  const StackFrame* getStackFrame() const override;
  RefCountPointer<const Node> parseDocument(XERCES_CPP_NAMESPACE::InputSource& srcToUse, const LocationInfo* location,
                                            const QueryPathNode* projection) override;
  Sequence resolveDocument(const XMLCh* uri, const LocationInfo* location, const QueryPathNode* projection) override;
  Sequence resolveCollection(const XMLCh* uri, const LocationInfo* location, const QueryPathNode* projection) override;
  Sequence resolveDefaultCollection(const QueryPathNode* projection) override;
  bool putDocument(const RefCountPointer<const Node>& document, const XMLCh* uri) override;
  SequenceBuilder* createSequenceBuilder() const override;
  UpdateFactory* createUpdateFactory() const override;

private:
  XPath2MemoryManagerImpl memMgr_;
  XPath2MemoryManager* currentMM_;
  RefCountPointer<const Item> contextItem_;
  std::size_t contextPosition_ = 1;
  std::size_t contextSize_ = 1;
  VarStoreImpl defaultStore_;
  const VariableStore* variableStore_;
  const VariableStore* globalStore_;
  std::vector<Collation*> collations_;
  const XMLCh* defaultCollation_;
  VantorNSResolver* prologResolver_;
  const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* nsResolver_;
  const XMLCh* defaultElementNS_ = nullptr;
  StaticType contextItemType_;
  VariableTypeStore* variableTypeStore_;
  std::time_t currentTime_ = 0;
  std::function<void()> interruptHook_;
  mutable unsigned int interruptCount_ = 0;
};

}  // namespace vt
