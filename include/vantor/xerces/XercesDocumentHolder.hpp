// The counted owner of one DOM document of the DOM store.
#pragma once

#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/ReferenceCounted.hpp>

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
XERCES_CPP_NAMESPACE_END

class XercesDocumentOrder;
class XercesURIResolver;

/// Keeps a DOM document alive while anything counts it: every
/// `XercesNodeImpl` over a node of the document holds the holder, so a node
/// keeps its document whatever goes first, its query, its context or the
/// resolver that loaded it. Holders live on the ordinary heap, outside every
/// context's memory manager, and release their document with the last count.
/// A resolver that names the document under a URI is told when the holder
/// goes; the resolver in turn detaches itself when it goes first.
class XercesDocumentHolder : public ReferenceCounted {
public:
  typedef RefCountPointer<const XercesDocumentHolder> Ptr;

  /// Adopts `document`; a null document is an internal error.
  explicit XercesDocumentHolder(XERCES_CPP_NAMESPACE::DOMDocument* document);
  ~XercesDocumentHolder() override;
  XercesDocumentHolder(const XercesDocumentHolder&) = delete;
  XercesDocumentHolder& operator=(const XercesDocumentHolder&) = delete;

  XERCES_CPP_NAMESPACE::DOMDocument* getDocument() const { return document_; }
  /// Holders are numbered as they are made, so separate trees come in
  /// document order in the order they were made.
  std::uint64_t getSerial() const { return serial_; }
  /// The document order of the document's nodes, made on first use; null
  /// for a document that is no Xerces-C document implementation.
  XercesDocumentOrder* getOrder() const;

private:
  friend class XercesURIResolver;

  XERCES_CPP_NAMESPACE::DOMDocument* document_;
  std::uint64_t serial_;
  mutable AutoDelete<XercesDocumentOrder> order_;
  /// The resolver whose URI table names this holder, or null. Back link, not
  /// owning: the resolver clears it when it is destroyed first.
  mutable XercesURIResolver* namedBy_ = nullptr;
};
