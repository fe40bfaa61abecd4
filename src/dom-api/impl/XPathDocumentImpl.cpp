// Documents of constructed trees: insertion without the base class's limit
// of one element and no text.
#include <vantor/dom-api/impl/XPathDocumentImpl.hpp>

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/impl/DOMCasts.hpp>
#include <xercesc/dom/impl/DOMChildNode.hpp>
#include <xercesc/dom/impl/DOMDocumentTypeImpl.hpp>
#include <xercesc/dom/impl/DOMNodeImpl.hpp>
#include <xercesc/dom/impl/DOMRangeImpl.hpp>
#include <xercesc/util/PlatformUtils.hpp>

// Inserts children into a document node by hand instead of through the base class. `insertBefore`
// checks the request, unpacks fragments, detaches the child from its old parent and has `link`
// splice it into the sibling ring. It then updates the change count, the live ranges and the
// cached document element and type.
XERCES_CPP_NAMESPACE_USE

XPathDocumentImpl::XPathDocumentImpl(DOMImplementation* implementation, MemoryManager* mm)
  : DOMDocumentImpl(implementation, mm) {
  // Xerces-C checks names against the document's XML version, and 1.1 admits more characters in
  // them than 1.0.
  setXmlVersion(XMLUni::fgVersion1_1);
}

XPathDocumentImpl::~XPathDocumentImpl() = default;

DOMNode* XPathDocumentImpl::insertBefore(DOMNode* newChild, DOMNode* refChild) {
  if (newChild == nullptr) throw DOMException(DOMException::HIERARCHY_REQUEST_ERR, 0, getMemoryManager());
  // A document type can be created before any document exists. It is adopted here, or the owner
  // check below would refuse it.
  if (newChild->getNodeType() == DOMNode::DOCUMENT_TYPE_NODE && newChild->getOwnerDocument() == nullptr)
    static_cast<DOMDocumentTypeImpl*>(newChild)->setOwnerDocument(this);
  if (fNode.isReadOnly()) throw DOMException(DOMException::NO_MODIFICATION_ALLOWED_ERR, 0, getMemoryManager());
  if (newChild->getOwnerDocument() != this) throw DOMException(DOMException::WRONG_DOCUMENT_ERR, 0, getMemoryManager());
  if (refChild != nullptr && refChild->getParentNode() != this)
    throw DOMException(DOMException::NOT_FOUND_ERR, 0, getMemoryManager());
  // Going on would detach the child and then use it as the reference, though it had left the ring.
  if (newChild == refChild) return newChild;

  // Each insertion takes the child out of the fragment, which ends the loop. All go before the
  // same `refChild`, which keeps their order: a and b before x give a, b, x.
  if (newChild->getNodeType() == DOMNode::DOCUMENT_FRAGMENT_NODE) {
    while (DOMNode* child = newChild->getFirstChild()) insertBefore(child, refChild);
    return newChild;
  }
  // An attribute, a namespace node or the document itself has no place among children.
  castToChildImpl(newChild);
  // Must come before `link`, which overwrites the sibling pointers that the removal needs.
  if (DOMNode* parent = newChild->getParentNode()) parent->removeChild(newChild);
  link(newChild, refChild);

  // Moves the count that `XPath2IteratorResultImpl` compares, so open iterators over this document
  // become invalid.
  changed();
  if (Ranges* ranges = getRanges()) {
    for (XMLSize_t i = 0; i < ranges->size(); ++i) ranges->elementAt(i)->updateRangeForInsertedNode(newChild);
  }
  if (newChild->getNodeType() == DOMNode::ELEMENT_NODE) {
    fDocElement = static_cast<DOMElement*>(newChild);
  } else if (newChild->getNodeType() == DOMNode::DOCUMENT_TYPE_NODE) {
    fDocType = static_cast<DOMDocumentType*>(newChild);
  }
  return newChild;
}

// The sibling ring of the base class: the first child's previous sibling is the last child.
void XPathDocumentImpl::link(DOMNode* newChild, DOMNode* refChild) {
  DOMChildNode* child = castToChildImpl(newChild);
  DOMNodeImpl* childImpl = castToNodeImpl(newChild);
  childImpl->fOwnerNode = this;
  childImpl->isOwned(true);
  childImpl->isFirstChild(false);
  DOMNode*& first = fParent.fFirstChild;
  // An only child is its own previous sibling, as it is also the last child.
  if (first == nullptr) {
    first = newChild;
    childImpl->isFirstChild(true);
    child->previousSibling = newChild;
    child->nextSibling = nullptr;
    return;
  }
  DOMChildNode* firstChild = castToChildImpl(first);
  // Appending c to a, b: b's next and a's previous become c, and c's previous becomes b. The last
  // child is found without a walk.
  if (refChild == nullptr) {
    DOMNode* last = firstChild->previousSibling;
    castToChildImpl(last)->nextSibling = newChild;
    child->previousSibling = last;
    child->nextSibling = nullptr;
    firstChild->previousSibling = newChild;
    return;
  }
  // The new first child takes over the pointer to the last child. `first` refers to the member
  // itself, so it is reassigned only after its old value has been used.
  if (refChild == first) {
    castToNodeImpl(first)->isFirstChild(false);
    child->nextSibling = first;
    child->previousSibling = firstChild->previousSibling;
    firstChild->previousSibling = newChild;
    first = newChild;
    childImpl->isFirstChild(true);
    return;
  }
  // `refChild` is not the first child here, so its previous sibling is a real neighbour and not
  // the ring's link to the end.
  DOMChildNode* ref = castToChildImpl(refChild);
  DOMNode* previous = ref->previousSibling;
  child->nextSibling = refChild;
  child->previousSibling = previous;
  castToChildImpl(previous)->nextSibling = newChild;
  ref->previousSibling = newChild;
}
