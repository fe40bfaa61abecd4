// The configuration that binds the engine to the DOM node store: documents,
// constructed trees and application DOMs are Xerces-C DOM trees.
#pragma once

#include <vantor/items/Node.hpp>
#include <vantor/simple-api/VantorConfiguration.hpp>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMNode;
XERCES_CPP_NAMESPACE_END

/// Stateless: one instance may serve every context of every thread.
/// Documents the store loads or builds belong to counted holders outside
/// every context's memory manager, so their nodes may outlive the query and
/// context that made them.
class XercesConfiguration : public VantorConfiguration {
public:
  /// "Xerces": the tag under which a DOM-store node's `getInterface` answers
  /// its `DOMNode`.
  static const XMLCh gXerces[];

  ~XercesConfiguration() override;

  /// A `DocumentCacheImpl` in `mm` with a grammar pool of its own.
  DocumentCache* createDocumentCache(XERCES_CPP_NAMESPACE::MemoryManager* mm) override;
  /// An `XercesSequenceBuilder` in the context's memory manager.
  SequenceBuilder* createSequenceBuilder(const DynamicContext* context) override;
  /// An `ItemFactoryImpl` over `cache`.
  ItemFactory* createItemFactory(DocumentCache* cache, XERCES_CPP_NAMESPACE::MemoryManager* mm) override;
  /// A new, empty `XercesUpdateFactory` in `mm`.
  UpdateFactory* createUpdateFactory(XERCES_CPP_NAMESPACE::MemoryManager* mm) override;
  /// An `XercesURIResolver` in `mm`.
  URIResolver* createDefaultURIResolver(XERCES_CPP_NAMESPACE::MemoryManager* mm) override;
  /// A plain `ASTToXML`.
  ASTToXML* createASTToXML() override;

  /// The node of an application's DOM node. The DOM stays the caller's: the
  /// node does not keep it alive and must not outlive it. A null `node`
  /// raises `ItemException`.
  Node::Ptr createNode(const XERCES_CPP_NAMESPACE::DOMNode* node, const DynamicContext* context) const;
};
