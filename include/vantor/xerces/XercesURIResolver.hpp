// The DOM store's default resolver of documents and collections, with one
// table per context so that a URI keeps giving the same document.
#pragma once

#include <vantor/context/URIResolver.hpp>
#include <vantor/items/Node.hpp>

#include <xercesc/util/XercesDefs.hpp>

#include <string>
#include <unordered_map>

class XercesDocumentHolder;

/// Loads through the context's document cache and names each loaded
/// document under its resolved URI, so that a relative URI and the absolute
/// one it names give the same document, and so the same node identities,
/// while any node of it is held. The table does not keep documents alive: a
/// document whose last node goes is forgotten, and the next request parses
/// it again. A document loaded whole serves every later request; one loaded
/// with a projection serves only requests with that same projection tree.
/// Destroying the resolver releases no document: nodes still held keep
/// theirs.
class XercesURIResolver : public URIResolver {
public:
  XercesURIResolver();
  ~XercesURIResolver() override;
  XercesURIResolver(const XercesURIResolver&) = delete;
  XercesURIResolver& operator=(const XercesURIResolver&) = delete;

  /// Raises `XMLParseException` with FODC0002 when the document cannot be
  /// retrieved or parsed.
  bool resolveDocument(Sequence& result, const XMLCh* uri, DynamicContext* context,
                       const QueryPathNode* projection) override;
  /// As `resolveDocument`, with FODC0004: a collection URI names one document.
  bool resolveCollection(Sequence& result, const XMLCh* uri, DynamicContext* context,
                         const QueryPathNode* projection) override;
  /// False: the store knows no default collection.
  bool resolveDefaultCollection(Sequence& result, DynamicContext* context, const QueryPathNode* projection) override;
  /// False: writing documents back comes with the application of updates.
  bool putDocument(const RefCountPointer<const Node>& document, const XMLCh* uri, DynamicContext* context) override;

  /// The number of URIs the table names, for tests.
  std::size_t getNamedCount() const { return uriToDocument_.size(); }

private:
  friend class XercesDocumentHolder;

  struct Entry {
    const XercesDocumentHolder* holder;
    /// Null for a document loaded whole.
    const QueryPathNode* projection;
  };

  bool resolve(Sequence& result, const XMLCh* uri, DynamicContext* context, const QueryPathNode* projection,
               const XMLCh* operation, const XMLCh* code);
  /// Called by a holder this table names as it goes.
  void forget(const XercesDocumentHolder* holder);

  std::unordered_map<std::u16string, Entry> uriToDocument_;
  std::unordered_map<const XercesDocumentHolder*, std::u16string> documentToUri_;
};
