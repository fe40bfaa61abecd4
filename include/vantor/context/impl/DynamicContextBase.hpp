// The run-time state that both context implementations keep alike: focus,
// variable stores, time, timezone, URI resolvers, listeners, namespaces in
// force and memory.
#pragma once

#include <vantor/context/DynamicContext.hpp>
#include <vantor/memory/ProxyMemoryManager.hpp>
#include <vantor/memory/VantorAllocator.hpp>

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <ctime>
#include <utility>
#include <vector>

class VarStoreImpl;

/// The `DynamicContext` operations of `XQContextImpl` and
/// `XQDynamicContextImpl`, which behave alike. Owns the internal arena (over
/// the creating memory manager) from which the subclass allocates, and the
/// URI resolvers it adopted.
class DynamicContextBase : public DynamicContext {
public:
  ~DynamicContextBase() override;
  DynamicContextBase(const DynamicContextBase&) = delete;
  DynamicContextBase& operator=(const DynamicContextBase&) = delete;

  VantorConfiguration* getConfiguration() const override { return configuration_; }
  const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* getNSResolver() const override { return nsResolver_; }
  void setNSResolver(const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* resolver) override { nsResolver_ = resolver; }
  const XMLCh* getPrefixBoundToUri(const XMLCh* uri) const override;
  const XMLCh* getDefaultElementAndTypeNS() const override { return defaultElementNS_; }
  void setDefaultElementAndTypeNS(const XMLCh* newNS) override { defaultElementNS_ = newNS; }
  void setMessageListener(MessageListener* listener) override { messageListener_ = listener; }
  MessageListener* getMessageListener() const override { return messageListener_; }
  bool getProjection() const override { return projection_; }
  void setProjection(bool enabled) override { projection_ = enabled; }
  XPath2MemoryManager* getMemoryManager() const override { return currentMM_; }
  void setMemoryManager(XPath2MemoryManager* memMgr) override { currentMM_ = memMgr; }

  /// Shares this context's default variable store, stores, resolvers and listeners.
  DynamicContext* createModuleDynamicContext(const DynamicContext* moduleCtx,
                                             XERCES_CPP_NAMESPACE::MemoryManager* mm) const override;

  RefCountPointer<const Item> getContextItem() const override;
  void setContextItem(const RefCountPointer<const Item>& item) override;
  std::size_t getContextPosition() const override { return contextPosition_; }
  void setContextPosition(std::size_t pos) override { contextPosition_ = pos; }
  std::size_t getContextSize() const override { return contextSize_; }
  void setContextSize(std::size_t size) override { contextSize_ = size; }

  const VariableStore* getVariableStore() const override { return variableStore_; }
  void setVariableStore(const VariableStore* store) override;
  const VariableStore* getGlobalVariableStore() const override { return globalVariableStore_; }
  void setGlobalVariableStore(const VariableStore* store) override { globalVariableStore_ = store; }
  /// Binds in the default variable store, whichever store is current.
  void setExternalVariable(const XMLCh* namespaceURI, const XMLCh* name, const Result& value) override;
  void setExternalVariable(const XMLCh* qname, const Result& value) override;

  const RegexGroupStore* getRegexGroupStore() const override { return regexGroupStore_; }
  void setRegexGroupStore(const RegexGroupStore* store) override { regexGroupStore_ = store; }
  const TemplateMode* getCurrentMode() const override { return currentMode_; }
  void setCurrentMode(const TemplateMode* mode) override { currentMode_ = mode; }
  std::time_t getCurrentTime() const override { return currentTime_; }
  void setCurrentTime(std::time_t newTime) override { currentTime_ = newTime; }
  /// The host's offset, made once through the item factory and kept until
  /// `clearDynamicContext`, unless one was set.
  RefCountPointer<const ATDurationOrDerived> getImplicitTimezone() const override;
  /// A null duration drops the set value, so the host's offset applies again.
  void setImplicitTimezone(const RefCountPointer<const ATDurationOrDerived>& timezoneAsDuration) override;

  /// A null resolver is ignored.
  void registerURIResolver(URIResolver* resolver, bool adopt) override;
  URIResolver* getDefaultURIResolver() const override { return defaultURIResolver_; }
  /// Deletes the previous default resolver when it was adopted.
  void setDefaultURIResolver(URIResolver* resolver, bool adopt) override;

  void setDebugListener(DebugListener* listener) override { debugListener_ = listener; }
  DebugListener* getDebugListener() const override { return debugListener_; }
  void setStackFrame(const StackFrame* frame) override { stackFrame_ = frame; }
  const StackFrame* getStackFrame() const override { return stackFrame_; }

  /// Through this context's document cache.
  RefCountPointer<const Node> parseDocument(XERCES_CPP_NAMESPACE::InputSource& srcToUse, const LocationInfo* location,
                                            const QueryPathNode* projection) override;
  Sequence resolveDocument(const XMLCh* uri, const LocationInfo* location, const QueryPathNode* projection) override;
  Sequence resolveCollection(const XMLCh* uri, const LocationInfo* location, const QueryPathNode* projection) override;
  Sequence resolveDefaultCollection(const QueryPathNode* projection) override;
  bool putDocument(const RefCountPointer<const Node>& document, const XMLCh* uri) override;

  SequenceBuilder* createSequenceBuilder() const override;
  UpdateFactory* createUpdateFactory() const override;
  void testInterrupt() const override;

protected:
  /// `creatingMM` is the caller's and must outlive the context; the
  /// configuration is not owned.
  DynamicContextBase(VantorConfiguration* configuration, XERCES_CPP_NAMESPACE::MemoryManager* creatingMM);

  /// The `getUriBoundToPrefix` rule, raising from `operation`.
  const XMLCh* uriBoundToPrefix(const XMLCh* prefix, const LocationInfo* location, const XMLCh* operation) const;
  /// Makes `store` the default, current and global variable store.
  void installDefaultVariableStore(VarStoreImpl* store);
  /// Takes the configuration's default URI resolver, made in the internal arena.
  void adoptConfiguredURIResolver();
  /// Focus, timezone, default variable store and clock as for a new execution.
  void resetDynamicState();
  /// Drops the context item and the implicit timezone.
  void releaseItems();
  /// Deletes the adopted resolvers, the last registered first, then the default one.
  void deleteURIResolvers();

  VarStoreImpl* getDefaultVariableStore() const { return defaultVariableStore_; }

  VantorConfiguration* configuration_;
  // Mutable: const operations hand the arena to the factories they call.
  mutable ProxyMemoryManager internalMM_;
  XPath2MemoryManager* currentMM_;
  const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* nsResolver_ = nullptr;
  const XMLCh* defaultElementNS_ = nullptr;
  MessageListener* messageListener_ = nullptr;
  bool projection_ = true;

private:
  typedef std::pair<URIResolver*, bool> ResolverEntry;

  RefCountPointer<const Item> contextItem_;
  std::size_t contextPosition_ = 1;
  std::size_t contextSize_ = 1;
  VarStoreImpl* defaultVariableStore_ = nullptr;
  const VariableStore* variableStore_ = nullptr;
  const VariableStore* globalVariableStore_ = nullptr;
  const RegexGroupStore* regexGroupStore_ = nullptr;
  const TemplateMode* currentMode_ = nullptr;
  std::time_t currentTime_;
  mutable RefCountPointer<const ATDurationOrDerived> implicitTimezone_;
  std::vector<ResolverEntry, VantorAllocator<ResolverEntry>> uriResolvers_;
  URIResolver* defaultURIResolver_ = nullptr;
  bool adoptDefaultURIResolver_ = false;
  DebugListener* debugListener_ = nullptr;
  const StackFrame* stackFrame_ = nullptr;
};
