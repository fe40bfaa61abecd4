// The DOM store's axes and the navigation functions that give a DOM the data
// model's shape.
#include "axis/Axis.hpp"

#include <vantor/axis/NodeTest.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/dom-api/impl/XPathNamespaceImpl.hpp>

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMXPathNamespace.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

// Gives a Xerces-C DOM the shape of the XPath data model and walks it lazily along the axes. The
// file-local helpers step through entity references and over document types, the static navigation
// functions build on them, and the tree-walking axes build on those. A caller pulls items through
// `next`, which asks the axis for one candidate at a time, tests it and has the factory wrap it.
// An axis keeps its place between calls, so one object serves a single walk.
XERCES_CPP_NAMESPACE_USE

namespace {

// Held as an int and compared apart from the switch in `testedName`, whose cases are DOMNode's own
// constants.
constexpr int kNamespaceNode = XPathNamespaceImpl::XPATH_NAMESPACE_OBJECT;

bool isEntityReference(const DOMNode* node) {
  return node->getNodeType() == DOMNode::ENTITY_REFERENCE_NODE;
}

// The DOM next sibling, climbing out of entity references that end.
const DOMNode* nextInDOM(const DOMNode* node) {
  // Take an element holding text x, a reference whose only child is text t, then text y: from t
  // there is no sibling, so the loop climbs to the reference and returns y. A parent of another
  // type ends the search, which keeps the step among data-model siblings.
  for (;;) {
    if (const DOMNode* sibling = node->getNextSibling()) return sibling;
    node = node->getParentNode();
    if (node == nullptr || !isEntityReference(node)) return nullptr;
  }
}

const DOMNode* previousInDOM(const DOMNode* node) {
  // In the example of `nextInDOM`, the step back from y gives the reference itself, which
  // `backward` then enters from its end.
  for (;;) {
    if (const DOMNode* sibling = node->getPreviousSibling()) return sibling;
    node = node->getParentNode();
    if (node == nullptr || !isEntityReference(node)) return nullptr;
  }
}

// The first data-model node at or after `node` among its siblings: entity
// references are entered, empty ones and document types passed over.
const DOMNode* forward(const DOMNode* node) {
  // Loops because the node found may need the same treatment: a reference whose first child is a
  // reference is entered twice, and an empty one that ends its parent reference leads out again
  // through `nextInDOM`.
  while (node != nullptr) {
    if (isEntityReference(node)) {
      const DOMNode* child = node->getFirstChild();
      node = child != nullptr ? child : nextInDOM(node);
    } else if (node->getNodeType() == DOMNode::DOCUMENT_TYPE_NODE) {
      node = nextInDOM(node);
    } else {
      return node;
    }
  }
  return nullptr;
}

const DOMNode* backward(const DOMNode* node) {
  while (node != nullptr) {
    if (isEntityReference(node)) {
      const DOMNode* child = node->getLastChild();
      node = child != nullptr ? child : previousInDOM(node);
    } else if (node->getNodeType() == DOMNode::DOCUMENT_TYPE_NODE) {
      node = previousInDOM(node);
    } else {
      return node;
    }
  }
  return nullptr;
}

// A node test's view of a DOM node: its kind and, for named kinds, its name.
struct TestedName {
  // Stays null for a node without a kind here, such as a document fragment, which `passes` then
  // rejects.
  const XMLCh* kind = nullptr;
  bool named = false;
  const XMLCh* uri = nullptr;
  const XMLCh* localName = nullptr;
};

const XMLCh* localNameOf(const DOMNode* node) {
  // The local name is null on nodes created without namespaces, as by `createElement`, so the
  // whole node name serves instead.
  const XMLCh* local = node->getLocalName();
  return local != nullptr ? local : node->getNodeName();
}

TestedName testedName(const DOMNode* node) {
  TestedName t;
  switch (node->getNodeType()) {
    case DOMNode::ELEMENT_NODE:
      return {Node::element_string, true, node->getNamespaceURI(), localNameOf(node)};
    case DOMNode::ATTRIBUTE_NODE:
      return {Node::attribute_string, true, node->getNamespaceURI(), localNameOf(node)};
    case DOMNode::TEXT_NODE:
    case DOMNode::CDATA_SECTION_NODE:
      t.kind = Node::text_string;
      return t;
    case DOMNode::PROCESSING_INSTRUCTION_NODE:
      return {Node::processing_instruction_string, true, nullptr, node->getNodeName()};
    case DOMNode::COMMENT_NODE:
      t.kind = Node::comment_string;
      return t;
    case DOMNode::DOCUMENT_NODE:
      t.kind = Node::document_string;
      return t;
    default:
      break;
  }
  if (node->getNodeType() == kNamespaceNode) {
    // A namespace node is named by its prefix, in no namespace. Without a prefix it counts as
    // nameless, so a test for a particular name rejects it.
    const XMLCh* prefix = node->getPrefix();
    return {Node::namespace_string, prefix != nullptr && *prefix != 0, nullptr, prefix};
  }
  return t;
}

}  // namespace

Axis::Axis(const LocationInfo* location, const DOMNode* contextNode, const Node::Ptr& contextItem,
           const NodeTest* nodeTest, const AxisNodeFactory* factory)
  : ResultImpl(location),
    contextItem_(contextItem),
    factory_(factory),
    contextNode_(contextNode),
    nodeTest_(nodeTest) {}

Axis::~Axis() = default;

RefCountPointer<const Item> Axis::next(DynamicContext* context) {
  for (const DOMNode* node = nextNode(context); node != nullptr; node = nextNode(context)) {
    // Checked for each candidate and not for each result, so a long walk that rejects everything
    // can still be interrupted.
    context->testInterrupt();
    if (nodeTest_ == nullptr) return factory_->createNode(node, context);
    // An item type can only be matched against a made node, so this path wraps every candidate.
    // The plain test below reads the DOM and wraps only what passes.
    if (nodeTest_->getItemType() != nullptr) {
      Node::Ptr made = factory_->createNode(node, context);
      if (nodeTest_->getItemType()->matches(made, context)) return made;
      continue;
    }
    if (passes(node, nodeTest_, context)) return factory_->createNode(node, context);
  }
  return RefCountPointer<const Item>();
}

bool Axis::passes(const DOMNode* node, const NodeTest* test, const DynamicContext* context) {
  const TestedName t = testedName(node);
  return t.kind != nullptr && test->matchesKindAndName(t.kind, t.named, t.uri, t.localName, context);
}

const DOMNode* Axis::getParent(const DOMNode* node) {
  const DOMNode* parent;
  // The DOM gives an attribute no parent node, while in the data model its parent is the owner
  // element.
  if (node->getNodeType() == DOMNode::ATTRIBUTE_NODE) {
    parent = static_cast<const DOMAttr*>(node)->getOwnerElement();
  } else if (node->getNodeType() == kNamespaceNode) {
    parent = static_cast<const DOMXPathNamespace*>(node)->getOwnerElement();
  } else {
    parent = node->getParentNode();
  }
  while (parent != nullptr && isEntityReference(parent)) parent = parent->getParentNode();
  return parent;
}

const DOMNode* Axis::getFirstChild(const DOMNode* node) {
  // The DOM holds an attribute's value as child nodes, which the data model does not have.
  if (node->getNodeType() == DOMNode::ATTRIBUTE_NODE) return nullptr;
  return forward(node->getFirstChild());
}

const DOMNode* Axis::getLastChild(const DOMNode* node) {
  if (node->getNodeType() == DOMNode::ATTRIBUTE_NODE) return nullptr;
  return backward(node->getLastChild());
}

const DOMNode* Axis::getNextSibling(const DOMNode* node) {
  return forward(nextInDOM(node));
}

const DOMNode* Axis::getPreviousSibling(const DOMNode* node) {
  return backward(previousInDOM(node));
}

const DOMNode* AncestorAxis::nextNode(DynamicContext*) {
  if (firstCall_) {
    firstCall_ = false;
    cursor_ = contextNode_;
  }
  // Moves before it returns, which leaves the context node out. A null cursor stays null, so calls
  // after the end keep answering null.
  if (cursor_ != nullptr) cursor_ = getParent(cursor_);
  return cursor_;
}

const DOMNode* AncestorOrSelfAxis::nextNode(DynamicContext*) {
  if (firstCall_) {
    firstCall_ = false;
    cursor_ = contextNode_;
  } else if (cursor_ != nullptr) {
    cursor_ = getParent(cursor_);
  }
  return cursor_;
}

const DOMNode* ParentAxis::nextNode(DynamicContext*) {
  if (!firstCall_) return nullptr;
  firstCall_ = false;
  return getParent(contextNode_);
}

const DOMNode* ChildAxis::nextNode(DynamicContext*) {
  if (firstCall_) {
    firstCall_ = false;
    cursor_ = getFirstChild(contextNode_);
  } else if (cursor_ != nullptr) {
    cursor_ = getNextSibling(cursor_);
  }
  return cursor_;
}

const DOMNode* FollowingSiblingAxis::nextNode(DynamicContext*) {
  if (firstCall_) {
    firstCall_ = false;
    cursor_ = contextNode_;
  }
  if (cursor_ != nullptr) cursor_ = getNextSibling(cursor_);
  return cursor_;
}

const DOMNode* PrecedingSiblingAxis::nextNode(DynamicContext*) {
  if (firstCall_) {
    firstCall_ = false;
    cursor_ = contextNode_;
  }
  if (cursor_ != nullptr) cursor_ = getPreviousSibling(cursor_);
  return cursor_;
}

const DOMNode* DescendantAxis::nextNode(DynamicContext*) {
  if (firstCall_) {
    firstCall_ = false;
    cursor_ = getFirstChild(contextNode_);
    return cursor_;
  }
  if (cursor_ == nullptr) return nullptr;
  if (const DOMNode* child = getFirstChild(cursor_)) return cursor_ = child;
  // With context a holding b and d, and b holding c, the walk gives b, c, d. From c it climbs to b
  // and takes its sibling d; from d it climbs to a and stops. Testing for the context node before
  // asking for its sibling keeps the walk inside the subtree.
  for (;;) {
    if (const DOMNode* sibling = getNextSibling(cursor_)) return cursor_ = sibling;
    cursor_ = getParent(cursor_);
    if (cursor_ == nullptr || cursor_ == contextNode_) return cursor_ = nullptr;
  }
}

const DOMNode* DescendantOrSelfAxis::nextNode(DynamicContext*) {
  if (firstCall_) {
    firstCall_ = false;
    return cursor_ = contextNode_;
  }
  if (cursor_ == nullptr) return nullptr;
  if (const DOMNode* child = getFirstChild(cursor_)) return cursor_ = child;
  // The context node is tested before any sibling lookup, so a childless one ends the walk instead
  // of leading on to its own siblings.
  while (cursor_ != nullptr && cursor_ != contextNode_) {
    if (const DOMNode* sibling = getNextSibling(cursor_)) return cursor_ = sibling;
    cursor_ = getParent(cursor_);
  }
  return cursor_ = nullptr;
}

// The descendants of an attribute's or a namespace node's owner element
// follow it, so the walk starts there and enters it.
const DOMNode* FollowingAxis::nextNode(DynamicContext*) {
  if (firstCall_) {
    firstCall_ = false;
    cursor_ = contextNode_;
    const int type = contextNode_->getNodeType();
    if (type == DOMNode::ATTRIBUTE_NODE || type == kNamespaceNode) {
      cursor_ = getParent(contextNode_);
      skipDescendants_ = false;
    }
  }
  if (cursor_ == nullptr) return nullptr;
  // Descendants of an ordinary context node are not on this axis, so the first step must not enter
  // it. Nodes reached later are entered as usual.
  if (!(skipDescendants_ && cursor_ == contextNode_)) {
    if (const DOMNode* child = getFirstChild(cursor_)) return cursor_ = child;
  }
  // An ancestor reached by climbing is not returned, only its next sibling, because an ancestor
  // does not follow its descendants.
  for (;;) {
    if (const DOMNode* sibling = getNextSibling(cursor_)) return cursor_ = sibling;
    cursor_ = getParent(cursor_);
    if (cursor_ == nullptr) return nullptr;
  }
}

const DOMNode* PrecedingAxis::nextNode(DynamicContext*) {
  if (firstCall_) {
    firstCall_ = false;
    cursor_ = contextNode_;
    pending_ = getParent(contextNode_);
  }
  if (cursor_ == nullptr) return nullptr;
  const DOMNode* previous;
  // Say r holds a and then the context node b, and a holds a1 and a2. The walk gives a2, a1, and
  // then climbs to a, which is not `pending_` (r) and is returned. The next climb reaches r, which
  // is `pending_` and so is skipped.
  while ((previous = getPreviousSibling(cursor_)) == nullptr) {
    cursor_ = getParent(cursor_);
    // A parent that is no ancestor of the context node precedes it, after
    // its descendants; an ancestor is passed over.
    if (cursor_ == nullptr || cursor_ != pending_) return cursor_;
    pending_ = getParent(pending_);
  }
  // In reverse order a node comes after its descendants, so the deepest last one is returned first
  // and the sibling itself on the climb back.
  cursor_ = previous;
  while (const DOMNode* last = getLastChild(cursor_)) cursor_ = last;
  return cursor_;
}

AttributeAxis::AttributeAxis(const LocationInfo* location, const DOMNode* contextNode, const Node::Ptr& contextItem,
                             const NodeTest* nodeTest, const AxisNodeFactory* factory)
  : Axis(location, contextNode, contextItem, nodeTest, factory),
    attributes_(contextNode->getNodeType() == DOMNode::ELEMENT_NODE ? contextNode->getAttributes() : nullptr) {}

bool AttributeAxis::isNamespaceDeclaration(const DOMNode* attr) {
  const XMLCh* name = attr->getNodeName();
  // The five letters must end the name or be followed by a colon: `xmlns:p` is a declaration,
  // `xmlnsfoo` is not.
  return XMLString::startsWith(name, XMLUni::fgXMLNSString) && (name[5] == 0 || name[5] == u':');
}

const DOMNode* AttributeAxis::nextNode(DynamicContext*) {
  if (attributes_ == nullptr) return nullptr;
  if (firstCall_) {
    firstCall_ = false;
    const NodeTest* t = nodeTest_;
    // With both parts of the name fixed, a map lookup replaces the scan. The kind is not looked at
    // here: `next` still tests the attribute found, so an element test of the same name rejects
    // it.
    if (t != nullptr && t->getItemType() == nullptr && !t->getNamespaceWildcard() && !t->getNameWildcard()) {
      const XMLCh* uri = t->getNodeUri();
      const XMLCh* name = t->getNodeName();
      const bool noNamespace = uri == nullptr || *uri == 0;
      const DOMNode* found = attributes_->getNamedItemNS(noNamespace ? nullptr : uri, name);
      // Attributes of a DOM built without namespaces have no local name.
      if (found == nullptr && noNamespace) found = attributes_->getNamedItem(name);
      // Makes the next call stop at the null check at the top; otherwise it would go on to scan
      // the map from index 0.
      attributes_ = nullptr;
      return found != nullptr && !isNamespaceDeclaration(found) ? found : nullptr;
    }
  }
  while (index_ < attributes_->getLength()) {
    const DOMNode* attr = attributes_->item(index_++);
    if (!isNamespaceDeclaration(attr)) return attr;
  }
  return nullptr;
}
