// Document order by ancestor chains and numbered sibling positions.
#include "xerces/XercesDocumentOrder.hpp"

#include <vantor/dom-api/impl/XPathNamespaceImpl.hpp>

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMXPathNamespace.hpp>
#include <xercesc/dom/impl/DOMDocumentImpl.hpp>

#include <functional>

XERCES_CPP_NAMESPACE_USE

namespace {

// Where a node stands: on its own, or as a namespace node or an attribute of
// an element, which come after the element and before its children.
struct Anchor {
  const DOMNode* node;
  int slot;  // 0 the node itself, 1 a namespace node, 2 an attribute
};

Anchor anchorOf(const DOMNode* node) {
  const DOMNode* owner = nullptr;
  int slot = 0;
  if (node->getNodeType() == DOMNode::ATTRIBUTE_NODE) {
    owner = static_cast<const DOMAttr*>(node)->getOwnerElement();
    slot = 2;
  } else if (node->getNodeType() == XPathNamespaceImpl::XPATH_NAMESPACE_OBJECT) {
    owner = static_cast<const DOMXPathNamespace*>(node)->getOwnerElement();
    slot = 1;
  }
  return owner != nullptr ? Anchor{owner, slot} : Anchor{node, 0};
}

XMLSize_t attributeIndex(const DOMNode* element, const DOMNode* attr) {
  const DOMNamedNodeMap* attributes = element->getAttributes();
  for (XMLSize_t i = 0; attributes != nullptr && i < attributes->getLength(); ++i)
    if (attributes->item(i) == attr) return i;
  return 0;
}

}  // namespace

XercesDocumentOrder::XercesDocumentOrder(const DOMDocumentImpl* document)
  : document_(document), changes_(document->changes()) {}

// Each step up the DOM costs Xerces-C a dynamic cast: once a parent's
// children are numbered, their parent is read from the table instead.
const XercesDocumentOrder::Place& XercesDocumentOrder::placeOf(const DOMNode* node) {
  if (document_->changes() != changes_) {
    places_.clear();
    changes_ = document_->changes();
  }
  auto found = places_.find(node);
  if (found != places_.end()) return found->second;
  const DOMNode* parent = node->getParentNode();
  if (parent == nullptr) return places_[node] = Place{nullptr, 0};
  std::uint32_t n = 0;
  for (const DOMNode* c = parent->getFirstChild(); c != nullptr; c = c->getNextSibling())
    places_[c] = Place{parent, n++};
  return places_[node];
}

void XercesDocumentOrder::climb(const DOMNode* node, std::vector<const DOMNode*>& chain) {
  chain.clear();
  for (; node != nullptr; node = placeOf(node).parent) chain.push_back(node);
}

bool XercesDocumentOrder::before(const DOMNode* a, const DOMNode* b) {
  if (a == b) return false;
  const Anchor anchorA = anchorOf(a), anchorB = anchorOf(b);
  if (anchorA.node == anchorB.node) {
    if (anchorA.slot != anchorB.slot) return anchorA.slot < anchorB.slot;
    if (anchorA.slot == 2) return attributeIndex(anchorA.node, a) < attributeIndex(anchorA.node, b);
    return std::less<const DOMNode*>()(a, b);
  }
  climb(anchorA.node, chainA_);
  climb(anchorB.node, chainB_);
  if (chainA_.back() != chainB_.back()) return std::less<const DOMNode*>()(chainA_.back(), chainB_.back());
  // From the common top down to the nearest common ancestor.
  std::size_t i = chainA_.size() - 1, j = chainB_.size() - 1;
  while (i > 0 && j > 0 && chainA_[i - 1] == chainB_[j - 1]) {
    --i;
    --j;
  }
  // One anchor is an ancestor of the other: the ancestor, and its namespace
  // nodes and attributes, come first.
  if (i == 0) return true;
  if (j == 0) return false;
  return placeOf(chainA_[i - 1]).position < placeOf(chainB_[j - 1]).position;
}
