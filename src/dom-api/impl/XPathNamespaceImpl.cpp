// XPath namespace nodes: read-only leaves whose document position is right
// after their owner element.
#include <vantor/dom-api/impl/XPathNamespaceImpl.hpp>

#include <vantor/exceptions/XQException.hpp>

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/impl/DOMDocumentImpl.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <functional>

// Builds leaf nodes that carry a prefix and a namespace URI, and places them in document order.
// `create` takes the memory from the document, whose string pool also holds the two names, and
// `release` hands the block back to it. Other calls are answered from the stored strings, passed
// to the embedded `fNode`, or refused where they would change the node's own data.
// `compareDocumentPosition` puts the owner element in place of an attribute or namespace node and
// compares the elements in the tree.
XERCES_CPP_NAMESPACE_USE

namespace {

// String pooling and node allocation belong to the Xerces-C class, not to the DOM interface, so a
// null document or one of another implementation is reported as an internal error.
DOMDocumentImpl* documentImpl(DOMDocument* document) {
  DOMDocumentImpl* impl = dynamic_cast<DOMDocumentImpl*>(document);
  if (impl == nullptr)
    vantorRaiseInternal(u"XPathNamespaceImpl: the document is not a Xerces-C document", __FILE__, __LINE__);
  return impl;
}

[[noreturn]] void refuse(short code) {
  throw DOMException(code, 0, XMLPlatformUtils::fgMemoryManager);
}

// The node that stands for `node` in tree order: an attribute's or a
// namespace node's owner element, else (and without owner) the node itself.
const DOMNode* anchor(const DOMNode* node) {
  const DOMNode* owner = nullptr;
  if (node->getNodeType() == DOMNode::ATTRIBUTE_NODE) owner = static_cast<const DOMAttr*>(node)->getOwnerElement();
  if (node->getNodeType() == XPathNamespaceImpl::XPATH_NAMESPACE_OBJECT)
    owner = static_cast<const DOMXPathNamespace*>(node)->getOwnerElement();
  return owner != nullptr ? owner : node;
}

// The node itself counts: equal arguments give true.
bool isAncestorOrSelf(const DOMNode* ancestor, const DOMNode* node) {
  for (; node != nullptr; node = node->getParentNode())
    if (node == ancestor) return true;
  return false;
}

const DOMNode* top(const DOMNode* node) {
  while (node->getParentNode() != nullptr) node = node->getParentNode();
  return node;
}

// The top of a tree has depth 0, its children 1.
unsigned depth(const DOMNode* node) {
  unsigned d = 0;
  for (node = node->getParentNode(); node != nullptr; node = node->getParentNode()) ++d;
  return d;
}

// Of two nodes of one tree, neither an ancestor of the other: FOLLOWING when
// `b`'s branch under their nearest common ancestor comes after `a`'s.
short branchOrder(const DOMNode* a, const DOMNode* b) {
  // Both nodes are first lifted to the same depth: with depths 5 and 3, `a` climbs two steps and
  // `b` none.
  unsigned da = depth(a), db = depth(b);
  for (; da > db; --da) a = a->getParentNode();
  for (; db > da; --db) b = b->getParentNode();
  // Climbing in step ends at two siblings. Were one node an ancestor of the other, the lifting
  // would have made them the same node, and the scan below would wrongly answer PRECEDING; callers
  // must rule that out first.
  while (a->getParentNode() != b->getParentNode()) {
    a = a->getParentNode();
    b = b->getParentNode();
  }
  for (const DOMNode* sibling = a->getNextSibling(); sibling != nullptr; sibling = sibling->getNextSibling())
    if (sibling == b) return DOMNode::DOCUMENT_POSITION_FOLLOWING;
  return DOMNode::DOCUMENT_POSITION_PRECEDING;
}

}  // namespace

XPathNamespaceImpl::XPathNamespaceImpl(const XMLCh* prefix, const XMLCh* uri, DOMElement* owner, DOMDocument* document)
  : fNode(this, owner != nullptr ? static_cast<DOMNode*>(owner) : static_cast<DOMNode*>(document)) {
  // A leaf finds its document through the owner pointer: by way of the element when owned,
  // directly when not. The owned flag must therefore match which of the two was passed to `fNode`
  // above.
  fNode.setIsLeafNode(true);
  fNode.isOwned(owner != nullptr);
  // Pooled strings live as long as the document, so the node frees nothing and a copy can share
  // them. An empty prefix is stored as null, so both spellings of the default namespace look the
  // same to readers.
  DOMDocumentImpl* pool = documentImpl(document);
  prefix_ = prefix != nullptr && *prefix != 0 ? pool->getPooledString(prefix) : nullptr;
  uri_ = uri != nullptr ? pool->getPooledString(uri) : nullptr;
}

XPathNamespaceImpl::XPathNamespaceImpl(const XPathNamespaceImpl& other)
  : DOMXPathNamespace(), HasDOMNodeImpl(), fNode(this, other.fNode), uri_(other.uri_), prefix_(other.prefix_) {}

XPathNamespaceImpl::~XPathNamespaceImpl() = default;

XPathNamespaceImpl* XPathNamespaceImpl::create(const XMLCh* prefix, const XMLCh* uri, DOMElement* owner,
                                               DOMDocument* document) {
  DOMDocumentImpl* impl = documentImpl(document);
  // The node is built in place in the document's memory, so it must be given up through `release`
  // and not with `delete`. `release` passes the same type number as is used here.
  void* storage =
      impl->allocate(sizeof(XPathNamespaceImpl), static_cast<DOMMemoryManager::NodeObjectType>(XPATH_NAMESPACE_OBJECT));
  return new (storage) XPathNamespaceImpl(prefix, uri, owner, document);
}

DOMNodeImpl* XPathNamespaceImpl::getNodeImpl() {
  return &fNode;
}

const DOMNodeImpl* XPathNamespaceImpl::getNodeImpl() const {
  return &fNode;
}

// Null for the default namespace, as are `getPrefix` and `getLocalName`.
const XMLCh* XPathNamespaceImpl::getNodeName() const {
  return prefix_;
}

// The URI is not offered as the node value; `getNamespaceURI` and `getTextContent` return it.
const XMLCh* XPathNamespaceImpl::getNodeValue() const {
  return nullptr;
}

// The number lies outside the enumerators of `NodeType`, hence the cast; compare it as an integer.
DOMNode::NodeType XPathNamespaceImpl::getNodeType() const {
  return static_cast<NodeType>(XPATH_NAMESPACE_OBJECT);
}

// Null even for a node with an owner, which is why `anchor` asks `getOwnerElement` instead.
DOMNode* XPathNamespaceImpl::getParentNode() const {
  return fNode.getParentNode();
}

DOMNodeList* XPathNamespaceImpl::getChildNodes() const {
  return fNode.getChildNodes();
}

DOMNode* XPathNamespaceImpl::getFirstChild() const {
  return fNode.getFirstChild();
}

DOMNode* XPathNamespaceImpl::getLastChild() const {
  return fNode.getLastChild();
}

DOMNode* XPathNamespaceImpl::getPreviousSibling() const {
  return fNode.getPreviousSibling();
}

DOMNode* XPathNamespaceImpl::getNextSibling() const {
  return fNode.getNextSibling();
}

DOMNamedNodeMap* XPathNamespaceImpl::getAttributes() const {
  return fNode.getAttributes();
}

DOMDocument* XPathNamespaceImpl::getOwnerDocument() const {
  return fNode.getOwnerDocument();
}

DOMNode* XPathNamespaceImpl::cloneNode(bool) const {
  refuse(DOMException::NOT_SUPPORTED_ERR);
}

// A leaf takes no children: the base node answers with a hierarchy error.
DOMNode* XPathNamespaceImpl::insertBefore(DOMNode* newChild, DOMNode* refChild) {
  return fNode.insertBefore(newChild, refChild);
}

DOMNode* XPathNamespaceImpl::replaceChild(DOMNode* newChild, DOMNode* oldChild) {
  return fNode.replaceChild(newChild, oldChild);
}

DOMNode* XPathNamespaceImpl::removeChild(DOMNode* oldChild) {
  return fNode.removeChild(oldChild);
}

DOMNode* XPathNamespaceImpl::appendChild(DOMNode* newChild) {
  return fNode.appendChild(newChild);
}

bool XPathNamespaceImpl::hasChildNodes() const {
  return fNode.hasChildNodes();
}

void XPathNamespaceImpl::setNodeValue(const XMLCh*) {
  refuse(DOMException::NO_MODIFICATION_ALLOWED_ERR);
}

void XPathNamespaceImpl::normalize() {
  fNode.normalize();
}

bool XPathNamespaceImpl::isSupported(const XMLCh* feature, const XMLCh* version) const {
  return fNode.isSupported(feature, version);
}

const XMLCh* XPathNamespaceImpl::getNamespaceURI() const {
  return uri_;
}

const XMLCh* XPathNamespaceImpl::getPrefix() const {
  return prefix_;
}

const XMLCh* XPathNamespaceImpl::getLocalName() const {
  return prefix_;
}

void XPathNamespaceImpl::setPrefix(const XMLCh*) {
  refuse(DOMException::NO_MODIFICATION_ALLOWED_ERR);
}

bool XPathNamespaceImpl::hasAttributes() const {
  return fNode.hasAttributes();
}

bool XPathNamespaceImpl::isSameNode(const DOMNode* other) const {
  return fNode.isSameNode(other);
}

bool XPathNamespaceImpl::isEqualNode(const DOMNode* arg) const {
  return fNode.isEqualNode(arg);
}

void* XPathNamespaceImpl::setUserData(const XMLCh*, void*, DOMUserDataHandler*) {
  refuse(DOMException::NO_MODIFICATION_ALLOWED_ERR);
}

void* XPathNamespaceImpl::getUserData(const XMLCh* key) const {
  return fNode.getUserData(key);
}

const XMLCh* XPathNamespaceImpl::getBaseURI() const {
  return fNode.getBaseURI();
}

// The answer places `other` relative to this node: PRECEDING means that `other` comes first.
short XPathNamespaceImpl::compareDocumentPosition(const DOMNode* other) const {
  if (other == this) return 0;
  const int otherType = other->getNodeType();
  // Entities and notations are not in the child tree, so no order is given for them.
  if (otherType == DOMNode::ENTITY_NODE || otherType == DOMNode::NOTATION_NODE)
    return DOMNode::DOCUMENT_POSITION_DISCONNECTED;
  // A type number above this one is an extension unknown here. The other node is asked instead and
  // its answer mirrored, PRECEDING becoming FOLLOWING and the reverse.
  if (otherType > XPATH_NAMESPACE_OBJECT) return fNode.reverseTreeOrderBitPattern(other->compareDocumentPosition(this));

  // Attributes and namespace nodes are not children, so a walk over parents has to start from
  // their owner elements. `mine` stays this node just when it has no owner, and the cases built on
  // an owner are then skipped.
  const DOMNode* mine = anchor(this);
  const DOMNode* theirs = anchor(other);
  if (mine != this) {
    if (theirs == mine) {
      // `other` is the owner element itself, which comes before its namespace nodes and contains
      // them.
      if (other == mine) return DOMNode::DOCUMENT_POSITION_PRECEDING | DOMNode::DOCUMENT_POSITION_CONTAINS;
      // Two namespace nodes of one element, or a namespace node and one of
      // its element's attributes (namespace nodes come first).
      if (otherType != XPATH_NAMESPACE_OBJECT) return DOMNode::DOCUMENT_POSITION_FOLLOWING;
      // XPath leaves the order among the namespace nodes of one element open. Comparing addresses
      // keeps it steady while both live: the node at the lower address sees the other as
      // FOLLOWING, and the other sees it as PRECEDING.
      return DOMNode::DOCUMENT_POSITION_IMPLEMENTATION_SPECIFIC |
             (std::less<const void*>()(static_cast<const DOMNode*>(this), other)
                  ? DOMNode::DOCUMENT_POSITION_FOLLOWING
                  : DOMNode::DOCUMENT_POSITION_PRECEDING);
    }
    // An ancestor of the owner element, or an attribute or namespace node of one, comes first.
    if (isAncestorOrSelf(theirs, mine))
      return other == theirs ? DOMNode::DOCUMENT_POSITION_PRECEDING | DOMNode::DOCUMENT_POSITION_CONTAINS
                             : DOMNode::DOCUMENT_POSITION_PRECEDING;
    // `other` belongs below the owner element, whose namespace nodes come before its content.
    if (isAncestorOrSelf(mine, theirs)) return DOMNode::DOCUMENT_POSITION_FOLLOWING;
  }
  const DOMNode* myTop = top(mine);
  const DOMNode* theirTop = top(theirs);
  // Nodes of separate trees have no natural order. Comparing the tops, not the nodes, gives the
  // same answer for every pair from the same two trees.
  if (myTop != theirTop) {
    return DOMNode::DOCUMENT_POSITION_DISCONNECTED | DOMNode::DOCUMENT_POSITION_IMPLEMENTATION_SPECIFIC |
           (std::less<const DOMNode*>()(myTop, theirTop) ? DOMNode::DOCUMENT_POSITION_PRECEDING
                                                         : DOMNode::DOCUMENT_POSITION_FOLLOWING);
  }
  // The anchors are now distinct, in one tree, and neither is above the other, as `branchOrder`
  // requires.
  return branchOrder(mine, theirs);
}

// The string value of a namespace node in XPath is its URI.
const XMLCh* XPathNamespaceImpl::getTextContent() const {
  return uri_;
}

void XPathNamespaceImpl::setTextContent(const XMLCh*) {
  refuse(DOMException::NO_MODIFICATION_ALLOWED_ERR);
}

const XMLCh* XPathNamespaceImpl::lookupPrefix(const XMLCh* namespaceURI) const {
  return fNode.lookupPrefix(namespaceURI);
}

bool XPathNamespaceImpl::isDefaultNamespace(const XMLCh* namespaceURI) const {
  return fNode.isDefaultNamespace(namespaceURI);
}

const XMLCh* XPathNamespaceImpl::lookupNamespaceURI(const XMLCh* prefix) const {
  return fNode.lookupNamespaceURI(prefix);
}

void* XPathNamespaceImpl::getFeature(const XMLCh* feature, const XMLCh* version) const {
  return fNode.getFeature(feature, version);
}

void XPathNamespaceImpl::release() {
  DOMDocument* document = getOwnerDocument();
  // A node still held by an element may be released only once it is marked for it, as the element
  // would otherwise keep a pointer to freed memory.
  if (document == nullptr || (fNode.isOwned() && !fNode.isToBeReleased())) refuse(DOMException::INVALID_ACCESS_ERR);
  // The handlers run while the node is still whole; after the next call its memory belongs to the
  // document again and must not be touched.
  fNode.callUserDataHandlers(DOMUserDataHandler::NODE_DELETED, nullptr, nullptr);
  documentImpl(document)->release(this, static_cast<DOMMemoryManager::NodeObjectType>(XPATH_NAMESPACE_OBJECT));
}

DOMElement* XPathNamespaceImpl::getOwnerElement() const {
  // Without an owner element `fOwnerNode` holds the document, so the flag has to be tested before
  // the cast.
  if (!fNode.isOwned()) return nullptr;
  return static_cast<DOMElement*>(fNode.fOwnerNode);
}
