// The configuration that binds the engine to one node store.
#pragma once

#include <vantor/simple-api/ResourceLimits.hpp>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class MemoryManager;
XERCES_CPP_NAMESPACE_END

class ASTToXML;
class DocumentCache;
class DynamicContext;
class ItemFactory;
class SequenceBuilder;
class StaticContext;
class UpdateFactory;
class URIResolver;

/// Makes what a context needs from a node store. Every factory returns a new
/// object allocated in the memory manager given (the sequence builder in the
/// context's), owned by the caller. The configuration is not owned by the
/// contexts and must outlive them.
class VantorConfiguration {
public:
  virtual ~VantorConfiguration();

  virtual DocumentCache* createDocumentCache(XERCES_CPP_NAMESPACE::MemoryManager* mm) = 0;
  virtual SequenceBuilder* createSequenceBuilder(const DynamicContext* context) = 0;
  /// An item factory over `cache`.
  virtual ItemFactory* createItemFactory(DocumentCache* cache, XERCES_CPP_NAMESPACE::MemoryManager* mm) = 0;
  virtual UpdateFactory* createUpdateFactory(XERCES_CPP_NAMESPACE::MemoryManager* mm) = 0;
  /// Null for a store without one.
  virtual URIResolver* createDefaultURIResolver(XERCES_CPP_NAMESPACE::MemoryManager* mm) = 0;
  /// A query-plan writer, deleted by the caller after use.
  virtual ASTToXML* createASTToXML() = 0;

  /// Sets up each new static context (the facade and module contexts call
  /// it); does nothing by default.
  virtual void populateStaticContext(StaticContext* context);
  /// Sets up each new dynamic context; does nothing by default.
  virtual void populateDynamicContext(DynamicContext* context);
  /// Called during long evaluations; an override stops one by raising an
  /// error. Does nothing by default.
  virtual void testInterrupt();

  /// The bounds on documents, resources and regular expressions for the
  /// contexts of this configuration; set them before making contexts.
  const ResourceLimits& getResourceLimits() const { return limits_; }
  void setResourceLimits(const ResourceLimits& limits) { limits_ = limits; }

private:
  ResourceLimits limits_;
};
