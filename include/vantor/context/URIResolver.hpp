// The extension point through which documents and collections are found by URI.
#pragma once

#include <vantor/memory/ReferenceCounted.hpp>

#include <xercesc/util/XMemory.hpp>
#include <xercesc/util/XercesDefs.hpp>

class DynamicContext;
class Node;
class QueryPathNode;
class Sequence;

/// Each operation answers true when it handled the request and false to let
/// the next resolver try. A context asks the resolvers registered with it
/// newest first, then its default one; it deletes those it adopted.
/// `projection` is the document-projection tree, or null for none.
class URIResolver : public XERCES_CPP_NAMESPACE::XMemory {
public:
  virtual ~URIResolver();

  /// Appends the document's node to `result`.
  virtual bool resolveDocument(Sequence& result, const XMLCh* uri, DynamicContext* context,
                               const QueryPathNode* projection) = 0;
  /// Appends the collection's nodes to `result`.
  virtual bool resolveCollection(Sequence& result, const XMLCh* uri, DynamicContext* context,
                                 const QueryPathNode* projection) = 0;
  virtual bool resolveDefaultCollection(Sequence& result, DynamicContext* context, const QueryPathNode* projection) = 0;
  /// Stores `document` under `uri`.
  virtual bool putDocument(const RefCountPointer<const Node>& document, const XMLCh* uri, DynamicContext* context) = 0;
};
