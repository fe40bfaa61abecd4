// The document class of the trees the DOM store builds.
#pragma once

#include <xercesc/dom/impl/DOMDocumentImpl.hpp>
#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMImplementation;
class MemoryManager;
XERCES_CPP_NAMESPACE_END

/// A Xerces-C document that takes any number and kind of children, so that
/// data-model documents with several elements or with top-level text, and
/// parentless nodes, can exist. The last element inserted is its document
/// element. Its XML version is 1.1, so names of either version are accepted.
/// Allocated with `new (mm)` in the memory manager it uses for its content;
/// freed with `release()`.
class XPathDocumentImpl : public XERCES_CPP_NAMESPACE::DOMDocumentImpl {
public:
  XPathDocumentImpl(XERCES_CPP_NAMESPACE::DOMImplementation* implementation, XERCES_CPP_NAMESPACE::MemoryManager* mm);
  ~XPathDocumentImpl() override;
  XPathDocumentImpl(const XPathDocumentImpl&) = delete;
  XPathDocumentImpl& operator=(const XPathDocumentImpl&) = delete;

  /// Links `newChild` before `refChild` (at the end for null), taking it
  /// from its parent first; a fragment gives its children. Raises
  /// `DOMException` NO_MODIFICATION_ALLOWED_ERR for a read-only document,
  /// WRONG_DOCUMENT_ERR for a node of another document and NOT_FOUND_ERR
  /// for a `refChild` that is no child of this one.
  XERCES_CPP_NAMESPACE::DOMNode* insertBefore(XERCES_CPP_NAMESPACE::DOMNode* newChild,
                                              XERCES_CPP_NAMESPACE::DOMNode* refChild) override;

private:
  /// Links a node that has no parent; no checks.
  void link(XERCES_CPP_NAMESPACE::DOMNode* newChild, XERCES_CPP_NAMESPACE::DOMNode* refChild);
};
