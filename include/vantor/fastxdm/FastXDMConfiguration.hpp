// The configuration that binds the engine to the compact read-only node
// store; its process-wide instance is the default configuration.
#pragma once

#include <vantor/simple-api/VantorConfiguration.hpp>

/// Stateless: any number of instances behave alike and one may serve every
/// context of every thread. Contexts made without a configuration use
/// `getDefault()`.
class FastXDMConfiguration : public VantorConfiguration {
public:
  ~FastXDMConfiguration() override;

  /// The process-wide default configuration, built by a static initialiser
  /// and never destroyed before the end of the program.
  static FastXDMConfiguration* getDefault();

  /// A `DocumentCacheImpl` in `mm` with a grammar pool of its own.
  DocumentCache* createDocumentCache(XERCES_CPP_NAMESPACE::MemoryManager* mm) override;
  /// A `FastXDMSequenceBuilder` in the context's memory manager.
  SequenceBuilder* createSequenceBuilder(const DynamicContext* context) override;
  /// An `ItemFactoryImpl` over `cache`.
  ItemFactory* createItemFactory(DocumentCache* cache, XERCES_CPP_NAMESPACE::MemoryManager* mm) override;
  /// A `FastXDMUpdateFactory` in `mm`: the compact store is read-only and
  /// refuses every update.
  UpdateFactory* createUpdateFactory(XERCES_CPP_NAMESPACE::MemoryManager* mm) override;
  /// A `FastXDMURIResolver` in `mm`.
  URIResolver* createDefaultURIResolver(XERCES_CPP_NAMESPACE::MemoryManager* mm) override;
  /// A plain `ASTToXML`.
  ASTToXML* createASTToXML() override;
};
