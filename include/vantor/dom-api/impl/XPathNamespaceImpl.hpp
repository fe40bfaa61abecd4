// The read-only XPath namespace node of the DOM store (DOM node type 13).
#pragma once

#include <xercesc/dom/DOMXPathNamespace.hpp>
#include <xercesc/dom/impl/DOMNodeBase.hpp>
#include <xercesc/dom/impl/DOMNodeImpl.hpp>
#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
XERCES_CPP_NAMESPACE_END

/// One binding of a prefix to a namespace URI, made by the namespace axis
/// (owned by the element it is in scope on) or by a namespace constructor
/// (parentless, owned by its document). Both strings are pooled in the
/// document; the node is allocated from the document's node memory, so it
/// lives until it is released back to it or the document goes. It has no
/// parent, siblings or children; changing it raises `DOMException`. In
/// document order it comes right after its owner element, before the
/// element's attributes and children.
class XPathNamespaceImpl : public XERCES_CPP_NAMESPACE::DOMXPathNamespace, public XERCES_CPP_NAMESPACE::HasDOMNodeImpl {
public:
  /// The object type under which these nodes are allocated from, and
  /// released to, a document's node memory.
  static const int XPATH_NAMESPACE_OBJECT = 13;

  /// `prefix` null for the default namespace; `owner` null for a parentless
  /// node of `document`, else an element of `document`.
  XPathNamespaceImpl(const XMLCh* prefix, const XMLCh* uri, XERCES_CPP_NAMESPACE::DOMElement* owner,
                     XERCES_CPP_NAMESPACE::DOMDocument* document);
  XPathNamespaceImpl(const XPathNamespaceImpl& other);
  ~XPathNamespaceImpl() override;
  XPathNamespaceImpl& operator=(const XPathNamespaceImpl&) = delete;

  /// A new node made from `document`'s node memory.
  static XPathNamespaceImpl* create(const XMLCh* prefix, const XMLCh* uri, XERCES_CPP_NAMESPACE::DOMElement* owner,
                                    XERCES_CPP_NAMESPACE::DOMDocument* document);

  XERCES_CPP_NAMESPACE::DOMNodeImpl* getNodeImpl() override;
  const XERCES_CPP_NAMESPACE::DOMNodeImpl* getNodeImpl() const override;

  const XMLCh* getNodeName() const override;
  const XMLCh* getNodeValue() const override;
  NodeType getNodeType() const override;
  XERCES_CPP_NAMESPACE::DOMNode* getParentNode() const override;
  XERCES_CPP_NAMESPACE::DOMNodeList* getChildNodes() const override;
  XERCES_CPP_NAMESPACE::DOMNode* getFirstChild() const override;
  XERCES_CPP_NAMESPACE::DOMNode* getLastChild() const override;
  XERCES_CPP_NAMESPACE::DOMNode* getPreviousSibling() const override;
  XERCES_CPP_NAMESPACE::DOMNode* getNextSibling() const override;
  XERCES_CPP_NAMESPACE::DOMNamedNodeMap* getAttributes() const override;
  XERCES_CPP_NAMESPACE::DOMDocument* getOwnerDocument() const override;
  /// Raises NOT_SUPPORTED_ERR.
  XERCES_CPP_NAMESPACE::DOMNode* cloneNode(bool deep) const override;
  XERCES_CPP_NAMESPACE::DOMNode* insertBefore(XERCES_CPP_NAMESPACE::DOMNode* newChild,
                                              XERCES_CPP_NAMESPACE::DOMNode* refChild) override;
  XERCES_CPP_NAMESPACE::DOMNode* replaceChild(XERCES_CPP_NAMESPACE::DOMNode* newChild,
                                              XERCES_CPP_NAMESPACE::DOMNode* oldChild) override;
  XERCES_CPP_NAMESPACE::DOMNode* removeChild(XERCES_CPP_NAMESPACE::DOMNode* oldChild) override;
  XERCES_CPP_NAMESPACE::DOMNode* appendChild(XERCES_CPP_NAMESPACE::DOMNode* newChild) override;
  bool hasChildNodes() const override;
  /// Raises NO_MODIFICATION_ALLOWED_ERR, as `setPrefix` and `setUserData` do.
  void setNodeValue(const XMLCh* nodeValue) override;
  void normalize() override;
  bool isSupported(const XMLCh* feature, const XMLCh* version) const override;
  const XMLCh* getNamespaceURI() const override;
  const XMLCh* getPrefix() const override;
  const XMLCh* getLocalName() const override;
  void setPrefix(const XMLCh* prefix) override;
  bool hasAttributes() const override;
  bool isSameNode(const XERCES_CPP_NAMESPACE::DOMNode* other) const override;
  bool isEqualNode(const XERCES_CPP_NAMESPACE::DOMNode* arg) const override;
  void* setUserData(const XMLCh* key, void* data, XERCES_CPP_NAMESPACE::DOMUserDataHandler* handler) override;
  void* getUserData(const XMLCh* key) const override;
  const XMLCh* getBaseURI() const override;
  short compareDocumentPosition(const XERCES_CPP_NAMESPACE::DOMNode* other) const override;
  const XMLCh* getTextContent() const override;
  void setTextContent(const XMLCh* textContent) override;
  const XMLCh* lookupPrefix(const XMLCh* namespaceURI) const override;
  bool isDefaultNamespace(const XMLCh* namespaceURI) const override;
  const XMLCh* lookupNamespaceURI(const XMLCh* prefix) const override;
  void* getFeature(const XMLCh* feature, const XMLCh* version) const override;
  /// Hands the node back to its document when it is not owned or its
  /// document releases it; else raises INVALID_ACCESS_ERR.
  void release() override;

  /// The element the binding was in scope on, or null.
  XERCES_CPP_NAMESPACE::DOMElement* getOwnerElement() const override;

private:
  XERCES_CPP_NAMESPACE::DOMNodeImpl fNode;
  const XMLCh* uri_;
  const XMLCh* prefix_;
};
