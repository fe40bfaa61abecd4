// The DOM store's default resolver of documents and collections, with one
// table per context so that a URI keeps giving the same document.
#pragma once

#include <vantor/context/URIResolver.hpp>
#include <vantor/items/Node.hpp>

#include <xercesc/util/XercesDefs.hpp>

#include <string>
#include <unordered_map>
#include <vector>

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
  /// Writes a DOM-store node to the local file a `file:` URI names (host
  /// empty or localhost, the path kept absolute): the serialisation goes to a
  /// temporary file beside the target, which is renamed over it, so a failure
  /// leaves the old file as it was. True without writing for a null URI;
  /// false for another scheme or a node of another store. Raises
  /// `ASTException` for a bad URI (a control character in the decoded path
  /// included) and for a failed write. A document declares XML 1.0 unless it
  /// holds a character only XML 1.1 can carry.
  bool putDocument(const RefCountPointer<const Node>& document, const XMLCh* uri, DynamicContext* context) override;

  /// Whether `uri` (may be null) parses with the `file` scheme.
  static bool isFileURI(const XMLCh* uri);
  /// Raises what `putDocument` would for a `file:` URI whose path is bad or
  /// whose directory cannot take the file, before anything is written.
  static void checkTarget(const XMLCh* uri);

  /// While one lives, the resolver's `putDocument` writes temporaries and
  /// leaves them for `commit` to rename, so several documents change
  /// together or not at all; the temporaries left are removed when it goes.
  class StagedWrites {
  public:
    /// `resolver` may be null (nothing is staged then).
    explicit StagedWrites(XercesURIResolver* resolver);
    ~StagedWrites();
    StagedWrites(const StagedWrites&) = delete;
    StagedWrites& operator=(const StagedWrites&) = delete;

    bool holds(const XMLCh* uri) const;
    bool isCommitted(const XMLCh* uri) const;
    /// Renames every temporary over its target, in order. False when one
    /// fails: `failed` names it and `cause` says why; the rest stay unrenamed.
    bool commit(const XMLCh*& failed, std::u16string& cause);

  private:
    friend class XercesURIResolver;
    struct File {
      std::u16string uri;
      std::string temporary;
      std::string target;
      bool committed;
    };
    XercesURIResolver* resolver_;
    std::vector<File> files_;
  };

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

  /// The writes being staged, or null.
  StagedWrites* staging_ = nullptr;
  std::unordered_map<std::u16string, Entry> uriToDocument_;
  std::unordered_map<const XercesDocumentHolder*, std::u16string> documentToUri_;
};
