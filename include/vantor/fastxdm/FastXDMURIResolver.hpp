// The compact store's default resolver of documents and collections, with
// one cache per context so that a URI keeps giving the same node.
#pragma once

#include <vantor/context/URIResolver.hpp>
#include <vantor/items/Node.hpp>

#include <xercesc/util/XercesDefs.hpp>

#include <map>
#include <string>

/// Loads through the context's document cache. A URI is cached under its
/// resolved form, so a relative URI and the absolute one it names share one
/// entry; a collection URI names one document, shared with `fn:doc`. A
/// document loaded whole serves every later request; one loaded with a
/// projection serves only requests with that same projection tree (another
/// one reloads the document whole). Failed loads store nothing.
class FastXDMURIResolver : public URIResolver {
public:
  FastXDMURIResolver();
  ~FastXDMURIResolver() override;

  /// Raises `XMLParseException` with FODC0002 when the document cannot be
  /// retrieved or parsed; a parse error keeps the document's position.
  bool resolveDocument(Sequence& result, const XMLCh* uri, DynamicContext* context,
                       const QueryPathNode* projection) override;
  /// As `resolveDocument`, with FODC0004.
  bool resolveCollection(Sequence& result, const XMLCh* uri, DynamicContext* context,
                         const QueryPathNode* projection) override;
  /// False: this store knows no default collection.
  bool resolveDefaultCollection(Sequence& result, DynamicContext* context, const QueryPathNode* projection) override;
  /// False: this store writes nothing back.
  bool putDocument(const RefCountPointer<const Node>& document, const XMLCh* uri, DynamicContext* context) override;

private:
  struct Entry {
    Node::Ptr node;
    /// Null for a document loaded whole.
    const QueryPathNode* projection = nullptr;
  };

  bool resolve(Sequence& result, const XMLCh* uri, DynamicContext* context, const QueryPathNode* projection,
               const XMLCh* operation, const XMLCh* code);

  std::map<std::u16string, Entry> cache_;
};
