// The run-time context of an evaluation: focus, variables, time, timezone,
// documents, resolvers, listeners and factories.
#pragma once

#include <vantor/context/StaticContext.hpp>
#include <vantor/memory/ReferenceCounted.hpp>

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <ctime>

XERCES_CPP_NAMESPACE_BEGIN
class InputSource;
XERCES_CPP_NAMESPACE_END

class ATDurationOrDerived;
class DebugListener;
class Node;
class QueryPathNode;
class RegexGroupStore;
class Result;
class Sequence;
class SequenceBuilder;
class StackFrame;
class TemplateMode;
class UpdateFactory;
class URIResolver;

/// A `StaticContext` that can also evaluate. Implemented by `XQContextImpl`
/// and the per-execution `XQDynamicContextImpl`.
class DynamicContext : public StaticContext {
public:
  ~DynamicContext() override;

  /// A context for the prolog of an imported module, sharing this context's
  /// variables and resolvers; owned by the caller.
  virtual DynamicContext* createModuleDynamicContext(const DynamicContext* moduleCtx,
                                                     XERCES_CPP_NAMESPACE::MemoryManager* mm) const = 0;
  /// Readies the context for another execution (focus, variables, time, timezone).
  virtual void clearDynamicContext() = 0;

  /// Null when there is no context item.
  virtual RefCountPointer<const Item> getContextItem() const = 0;
  virtual void setContextItem(const RefCountPointer<const Item>& item) = 0;
  virtual std::size_t getContextPosition() const = 0;
  virtual void setContextPosition(std::size_t pos) = 0;
  virtual std::size_t getContextSize() const = 0;
  virtual void setContextSize(std::size_t size) = 0;

  /// The store that variable references read when their result is created.
  virtual const VariableStore* getVariableStore() const = 0;
  /// Never null. Whoever installs a store puts the previous one back.
  virtual void setVariableStore(const VariableStore* store) = 0;
  /// The store of the prolog's global and external variables.
  virtual const VariableStore* getGlobalVariableStore() const = 0;
  virtual void setGlobalVariableStore(const VariableStore* store) = 0;
  /// Binds an external variable (readable any number of times), replacing a
  /// previous binding; `value` is left empty.
  virtual void setExternalVariable(const XMLCh* namespaceURI, const XMLCh* name, const Result& value) = 0;
  /// As above for a lexical QName; an unbound prefix raises XPST0081.
  virtual void setExternalVariable(const XMLCh* qname, const Result& value) = 0;

  /// The groups of the regular-expression match being visited, or null.
  virtual const RegexGroupStore* getRegexGroupStore() const = 0;
  virtual void setRegexGroupStore(const RegexGroupStore* store) = 0;

  /// The mode whose template rules are being applied; null for the default
  /// mode. Not owned: modes live with the query.
  virtual const TemplateMode* getCurrentMode() const = 0;
  virtual void setCurrentMode(const TemplateMode* mode) = 0;

  /// Fixed when the context is made, so one execution sees one time.
  virtual std::time_t getCurrentTime() const = 0;
  virtual void setCurrentTime(std::time_t newTime) = 0;
  virtual RefCountPointer<const ATDurationOrDerived> getImplicitTimezone() const = 0;
  /// An out-of-range timezone raises FODT0003 and keeps the old one.
  virtual void setImplicitTimezone(const RefCountPointer<const ATDurationOrDerived>& timezoneAsDuration) = 0;

  /// Resolvers are asked newest first; `adopt` makes the context delete it.
  virtual void registerURIResolver(URIResolver* resolver, bool adopt) = 0;
  virtual URIResolver* getDefaultURIResolver() const = 0;
  virtual void setDefaultURIResolver(URIResolver* resolver, bool adopt) = 0;

  /// Installs `docCache` for a while without taking ownership, unlike
  /// `setDocumentCache`; its owner keeps it alive meanwhile. Used through
  /// `AutoDocumentCacheReset`, which puts the previous cache back.
  virtual void switchDocumentCache(DocumentCache* docCache) = 0;

  /// Not owned.
  virtual void setDebugListener(DebugListener* listener) = 0;
  virtual DebugListener* getDebugListener() const = 0;
  virtual void setStackFrame(const StackFrame* frame) = 0;
  virtual const StackFrame* getStackFrame() const = 0;

  /// Errors without a query location get `location` and are raised again.
  virtual RefCountPointer<const Node> parseDocument(XERCES_CPP_NAMESPACE::InputSource& srcToUse,
                                                    const LocationInfo* location, const QueryPathNode* projection) = 0;
  /// Empty when no resolver handles the URI.
  virtual Sequence resolveDocument(const XMLCh* uri, const LocationInfo* location, const QueryPathNode* projection) = 0;
  virtual Sequence resolveCollection(const XMLCh* uri, const LocationInfo* location,
                                     const QueryPathNode* projection) = 0;
  virtual Sequence resolveDefaultCollection(const QueryPathNode* projection) = 0;
  /// Whether a resolver stored the document.
  virtual bool putDocument(const RefCountPointer<const Node>& document, const XMLCh* uri) = 0;

  /// A new builder for the configured node store, owned by the caller.
  virtual SequenceBuilder* createSequenceBuilder() const = 0;
  /// A new update factory for the configured node store, owned by the caller.
  virtual UpdateFactory* createUpdateFactory() const = 0;

  /// Returns when evaluation may go on; raises the configuration's error to stop it.
  virtual void testInterrupt() const = 0;
};
