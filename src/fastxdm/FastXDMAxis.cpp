// The moves of each compact-store axis over levels and sibling links, the
// record-level node test, and the namespace axis's walk over in-scope bindings.
#include "fastxdm/FastXDMAxis.hpp"

#include <vantor/axis/NodeTest.hpp>
#include <vantor/context/DynamicContext.hpp>

#include <xercesc/util/XMLUni.hpp>

// Produces the nodes of an axis one at a time, moving a cursor over the document's records and
// making a node when a record passes the test. Node records lie in document order, each with its
// depth, so subtrees are contiguous runs and most moves are a step of one record, a sibling link
// or a comparison of levels. The shared loop asks the concrete axis for candidates, while
// attributes, namespaces and the mixed ancestor walks have loops of their own. Each iterator
// changes its cursor as it goes, so it serves a single pass, and null marks the end.
XERCES_CPP_NAMESPACE_USE

typedef FastXDMDocument::Node Record;

namespace fastxdm {

// A test with an item type has to be given a real node. Other tests are decided from the record's
// kind and name, so a rejected record costs no allocation.
Node::Ptr testNode(const FastXDMDocument::Ptr& document, const Record* record, const NodeTest* test,
                   const DynamicContext* context) {
  const FastXDMDocument::NodeKind kind = record->kind();
  // This has to come before the null-test case, which would otherwise make a node for the end
  // marker.
  if (kind == FastXDMDocument::MARKER) return Node::Ptr();
  if (test == nullptr) return Node::Ptr(new FastXDMNodeImpl(document, record));
  if (test->getItemType() != nullptr) {
    const Node::Ptr node(new FastXDMNodeImpl(document, record));
    return test->getItemType()->matches(node, const_cast<DynamicContext*>(context)) ? node : Node::Ptr();
  }
  bool passes = false;
  switch (kind) {
    case FastXDMDocument::ELEMENT: {
      const FastXDMDocument::Name& name = document->elementName(record);
      passes = test->matchesKindAndName(Node::element_string, true, name.uri, name.localName, context);
      break;
    }
    case FastXDMDocument::TEXT:
      passes = test->matchesKindAndName(Node::text_string, false, nullptr, nullptr, context);
      break;
    case FastXDMDocument::COMMENT:
      passes = test->matchesKindAndName(Node::comment_string, false, nullptr, nullptr, context);
      break;
    case FastXDMDocument::DOCUMENT:
      passes = test->matchesKindAndName(Node::document_string, false, nullptr, nullptr, context);
      break;
    case FastXDMDocument::PROCESSING_INSTRUCTION:
      // The name of a processing instruction is its target, which is in no namespace, hence the
      // null URI.
      passes = test->matchesKindAndName(Node::processing_instruction_string, true, nullptr, record->data.pair->first,
                                        context);
      break;
    case FastXDMDocument::MARKER:
      break;
  }
  return passes ? Node::Ptr(new FastXDMNodeImpl(document, record)) : Node::Ptr();
}

// Follows the same order as testNode: no test, then item type, then kind and name, with the node
// made last where the test allows it.
Node::Ptr testAttribute(const FastXDMDocument::Ptr& document, const FastXDMDocument::Attribute* attr,
                        const NodeTest* test, const DynamicContext* context) {
  if (test == nullptr) return Node::Ptr(new FastXDMAttributeNodeImpl(document, attr));
  if (test->getItemType() != nullptr) {
    const Node::Ptr node(new FastXDMAttributeNodeImpl(document, attr));
    return test->getItemType()->matches(node, const_cast<DynamicContext*>(context)) ? node : Node::Ptr();
  }
  const FastXDMDocument::Name& name = document->attributeName(attr);
  if (!test->matchesKindAndName(Node::attribute_string, true, name.uri, name.localName, context)) return Node::Ptr();
  return Node::Ptr(new FastXDMAttributeNodeImpl(document, attr));
}

Node::Ptr nextAncestor(const FastXDMDocument::Ptr& document, const Record*& record, const NodeTest* test,
                       const DynamicContext* context) {
  while (record != nullptr) {
    const Record* candidate = record;
    // The cursor moves up before the test, so that after a match the next call resumes at the
    // parent and does not return the same record again.
    record = document->parent(record);
    Node::Ptr node = testNode(document, candidate, test, context);
    if (node.notNull()) return node;
  }
  return Node::Ptr();
}

// The test is asked once, and the answer is kept even when there is no exact name. An instance
// must therefore stay with one test and one node kind.
void ExactName::resolve(const NodeTest* test, const XMLCh* kind, const DynamicContext* context) {
  resolved_ = true;
  if (test != nullptr) localName_ = test->exactName(kind, uri_, context);
}

Result filteredSelf(const Node::Ptr& node, const NodeTest* test, const LocationInfo* location) {
  const Result self{Item::Ptr(node)};
  return test == nullptr ? self : test->filterResult(self, location);
}

}  // namespace fastxdm

FastXDMAxis::FastXDMAxis(const LocationInfo* location, const FastXDMDocument::Ptr& document, const Record* node,
                         const NodeTest* nodeTest)
  : ResultImpl(location), document_(document), node_(node), nodeTest_(nodeTest) {}

FastXDMAxis::~FastXDMAxis() = default;

RefCountPointer<const Item> FastXDMAxis::next(DynamicContext* context) {
  if (exactName_.applies(nodeTest_, Node::element_string, context)) {
    // Interrupts are looked for once a call and then every few hundred
    // records: a test per record cost as much as the walk.
    context->testInterrupt();
    // The count covers the records rejected in this call and starts afresh after each match.
    unsigned int passed = 0;
    for (const Record* record = nextNode(); record != nullptr; record = nextNode()) {
      if (record->kind() == FastXDMDocument::ELEMENT && exactName_.matches(document_->elementName(record)))
        return Node::Ptr(new FastXDMNodeImpl(document_, record));
      if (++passed % 256 == 0) context->testInterrupt();
    }
    return Item::Ptr();
  }
  // General tests may need a node for each record, so here the interrupt check is made for each
  // candidate.
  for (const Record* record = nextNode(); record != nullptr; record = nextNode()) {
    context->testInterrupt();
    Node::Ptr node = fastxdm::testNode(document_, record, nodeTest_, context);
    if (node.notNull()) return node;
  }
  return Item::Ptr();
}

const Record* FastXDMSelfAxis::nextNode() {
  if (done_) return nullptr;
  done_ = true;
  return node_;
}

const Record* FastXDMParentAxis::nextNode() {
  if (done_) return nullptr;
  done_ = true;
  return document_->parent(node_);
}

// Climbs before returning, so the starting node is left out. Once the root has been passed the
// cursor stays null.
const Record* FastXDMAncestorAxis::nextNode() {
  if (node_ != nullptr) node_ = document_->parent(node_);
  return node_;
}

const Record* FastXDMAncestorOrSelfAxis::nextNode() {
  if (first_) {
    first_ = false;
    return node_;
  }
  if (node_ != nullptr) node_ = document_->parent(node_);
  return node_;
}

// With a test that is not one exact name, the base loop does the work and calls this class's
// nextNode for candidates.
RefCountPointer<const Item> FastXDMChildAxis::next(DynamicContext* context) {
  if (!exactName_.applies(nodeTest_, Node::element_string, context)) return FastXDMAxis::next(context);
  // As FastXDMAxis::next, with the walk in locals: the members it would go
  // through are reloaded after every store to node_.
  const FastXDMDocument& document = *document_;
  // The qualified call avoids virtual dispatch and handles the first move, from the parent to its
  // first child. Later siblings are reached through the links below.
  const Record* record = FastXDMChildAxis::nextNode();
  if (record == nullptr) return Item::Ptr();
  context->testInterrupt();
  unsigned int passed = 0;
  do {
    if (record->kind() == FastXDMDocument::ELEMENT && exactName_.matches(document.elementName(record))) {
      // The cursor is written back on a match, so the next call goes on from this child's sibling
      // link.
      node_ = record;
      return Node::Ptr(new FastXDMNodeImpl(document_, record));
    }
    if (++passed % 256 == 0) context->testInterrupt();
    record = document.linked(record->nextSibling);
  } while (record != nullptr);
  // Without this the cursor would still be at an earlier record, and another call would walk the
  // same siblings again.
  node_ = nullptr;
  return Item::Ptr();
}

const Record* FastXDMChildAxis::nextNode() {
  if (node_ == nullptr) return nullptr;
  if (first_) {
    first_ = false;
    const Record* child = node_ + 1;
    // The record after a node is its first child if it is deeper. After a node at level 2, a
    // record at level 3 is a child, while one at level 2 shows that there are no children.
    node_ = child->kind() != FastXDMDocument::MARKER && child->level() > node_->level() ? child : nullptr;
    return node_;
  }
  node_ = document_->linked(node_->nextSibling);
  return node_;
}

// level_ keeps the depth of the starting node while node_ moves on. From level 1, following
// records at levels 2, 3, 2, 1 give three descendants, and the fourth ends the walk.
const Record* FastXDMDescendantAxis::nextNode() {
  if (node_ == nullptr) return nullptr;
  const Record* next = node_ + 1;
  node_ = next->kind() != FastXDMDocument::MARKER && next->level() > level_ ? next : nullptr;
  return node_;
}

// After giving the starting node itself, applies the same depth rule as the descendant axis.
const Record* FastXDMDescendantOrSelfAxis::nextNode() {
  if (node_ == nullptr) return nullptr;
  if (first_) {
    first_ = false;
    return node_;
  }
  const Record* next = node_ + 1;
  node_ = next->kind() != FastXDMDocument::MARKER && next->level() > level_ ? next : nullptr;
  return node_;
}

const Record* FastXDMFollowingAxis::nextNode() {
  if (node_ == nullptr) return nullptr;
  if (first_) {
    first_ = false;
    // A sibling link jumps over the whole subtree in one step.
    if (node_->nextSibling != FastXDMDocument::NONE) {
      node_ = document_->getNode(node_->nextSibling);
    } else {
      // Past the descendants: the first later record no deeper than this one.
      const std::uint32_t level = node_->level();
      // From level 2, following records at levels 3, 3, 1 are passed until the one at level 1,
      // which is where the axis begins.
      const Record* next = node_ + 1;
      while (next->kind() != FastXDMDocument::MARKER && next->level() > level) ++next;
      node_ = next;
    }
  } else {
    // Once past the subtree, each later record belongs to the axis, so no level is compared. When
    // first_ began false, this step goes from the element to its content.
    ++node_;
  }
  if (node_->kind() == FastXDMDocument::MARKER) node_ = nullptr;
  return node_;
}

const Record* FastXDMFollowingSiblingAxis::nextNode() {
  if (node_ == nullptr) return nullptr;
  node_ = document_->linked(node_->nextSibling);
  return node_;
}

// Nearest first; a record at the level of the next ancestor is that ancestor
// and is skipped.
const Record* FastXDMPrecedingAxis::nextNode() {
  // Nothing precedes a record at level 0. Returning here also keeps level_, which was set to the
  // unsigned level minus one, from being used after wrapping round.
  if (node_ == nullptr || node_->level() == 0) {
    node_ = nullptr;
    return nullptr;
  }
  for (;;) {
    --node_;
    // Take c in <r><a><b/></a><c/></r>, with the document at level 0 and c at 2. level_ starts at
    // 1, so b (3) and a (2) are returned, r (1) is skipped and lowers level_ to 0, and the
    // document ends the walk.
    if (node_->level() != level_) return node_;
    // Tested before the decrement, since level_ is unsigned and would wrap below zero.
    if (level_ == 0) {
      node_ = nullptr;
      return nullptr;
    }
    --level_;
  }
}

const Record* FastXDMPrecedingSiblingAxis::nextNode() {
  if (node_ == nullptr || node_->level() == 0) {
    node_ = nullptr;
    return nullptr;
  }
  // Stepping back over deeper records passes the content of an earlier sibling. The first record
  // that is not deeper is either that sibling, at the same level, or the parent, which ends the
  // axis. Levels 1, 2, 3, 3 before a node at level 2 lead to the record at 2, and the next call
  // meets 1 and stops.
  const Record* previous = node_ - 1;
  while (previous->level() > level_) --previous;
  node_ = previous->level() == level_ ? previous : nullptr;
  return node_;
}

// The element is kept as an index because attribute records name their owner by index, and next
// compares the two to find the end of the run.
FastXDMAttributeAxis::FastXDMAttributeAxis(const LocationInfo* location, const FastXDMDocument::Ptr& document,
                                           const Record* element, const NodeTest* nodeTest)
  : ResultImpl(location),
    document_(document),
    element_(document->indexOf(element)),
    attr_(document->firstAttribute(element)),
    nodeTest_(nodeTest) {}

FastXDMAttributeAxis::~FastXDMAttributeAxis() = default;

RefCountPointer<const Item> FastXDMAttributeAxis::next(DynamicContext* context) {
  // The sentinel and the next element's attributes have other owners.
  if (exactName_.applies(nodeTest_, Node::attribute_string, context)) {
    while (attr_ != nullptr && attr_->owner == element_) {
      context->testInterrupt();
      // Advancing before the comparison means that a match returned now is not seen again by the
      // next call.
      const FastXDMDocument::Attribute* attr = attr_++;
      if (exactName_.matches(document_->attributeName(attr)))
        return Node::Ptr(new FastXDMAttributeNodeImpl(document_, attr));
    }
    attr_ = nullptr;
    return Item::Ptr();
  }
  while (attr_ != nullptr && attr_->owner == element_) {
    context->testInterrupt();
    const FastXDMDocument::Attribute* attr = attr_++;
    Node::Ptr node = fastxdm::testAttribute(document_, attr, nodeTest_, context);
    if (node.notNull()) return node;
  }
  // A null cursor makes later calls end at once without reading another record.
  attr_ = nullptr;
  return Item::Ptr();
}

FastXDMNamespaceAxis::FastXDMNamespaceAxis(const LocationInfo* location, const FastXDMNodeImpl::Ptr& node,
                                           const NodeTest* nodeTest)
  : ResultImpl(location), node_(node), element_(node->getNodeRecord()), nodeTest_(nodeTest) {}

FastXDMNamespaceAxis::~FastXDMNamespaceAxis() = default;

Node::Ptr FastXDMNamespaceAxis::candidate(const XMLCh* prefix, const XMLCh* uri, DynamicContext* context) {
  // The prefix is recorded before the URI is looked at, so a null URI still hides an outer
  // binding. If an inner element undeclares p, the p bound further out finds its prefix already
  // taken.
  if (!done_.insert(prefix).second || uri == nullptr) return Node::Ptr();
  // The order number is used up even if the test then rejects the node, so a node's position does
  // not depend on the test.
  const Node::Ptr node(new FastXDMNamespaceNodeImpl(node_, prefix, uri, order_++));
  if (nodeTest_ != nullptr && !nodeTest_->filterNode(node, context)) return Node::Ptr();
  return node;
}

RefCountPointer<const Item> FastXDMNamespaceAxis::next(DynamicContext* context) {
  // node_ is released in the XML state, after which DONE is the one state left, and it does not
  // use the document.
  const FastXDMDocument* document = node_.notNull() ? node_->getDocument().get() : nullptr;
  for (;;) {
    switch (state_) {
      // done_ is empty just for the starting element, because its name's prefix is recorded before
      // the walk moves outward. The shortcut is thus considered once, at the start.
      case ELEMENT_NAME: {
        // Finding each ancestor is a walk back over the document: skipped
        // when no ancestor can bind anything.
        if (done_.empty() && document->usesNoNamespace()) {
          state_ = XML;
          break;
        }
        // State and attribute cursor are set before a node can be returned, so the next call
        // resumes with this element's attributes.
        state_ = ATTRIBUTES;
        attr_ = document->firstAttribute(element_);
        const FastXDMDocument::Name& name = document->elementName(element_);
        Node::Ptr node = candidate(name.prefix, name.uri, context);
        if (node.notNull()) return node;
        break;
      }
      case ATTRIBUTES:
        while (attr_ != nullptr && attr_->owner == document->indexOf(element_)) {
          const FastXDMDocument::Name& name = document->attributeName(attr_++);
          // An unprefixed attribute is in no namespace; nothing binds the default one for it.
          if (name.uri == nullptr || name.prefix == nullptr) continue;
          Node::Ptr node = candidate(name.prefix, name.uri, context);
          if (node.notNull()) return node;
        }
        state_ = DECLARATIONS;
        ns_ = document->firstNamespace(element_);
        break;
      case DECLARATIONS:
        // Declarations come after the names, so a binding already implied by the element or an
        // attribute is dropped here as a repeated prefix.
        while (ns_ != nullptr && ns_->owner == document->indexOf(element_)) {
          const FastXDMDocument::Namespace* ns = ns_++;
          Node::Ptr node = candidate(ns->prefix, ns->uri, context);
          if (node.notNull()) return node;
        }
        // Goes one element outward. A parent that is null or not an element, such as the document
        // node, ends the climb.
        element_ = document->parent(element_);
        state_ = element_ != nullptr && element_->kind() == FastXDMDocument::ELEMENT ? ELEMENT_NAME : XML;
        break;
      // If an attribute such as xml:lang has already supplied the xml prefix, candidate returns
      // null and the loop runs on to DONE.
      case XML: {
        state_ = DONE;
        Node::Ptr node = candidate(XMLUni::fgXMLString, XMLUni::fgXMLURIName, context);
        // Released after candidate, which needs node_ to build the namespace node. From here the
        // iterator no longer holds its context node.
        node_ = FastXDMNodeImpl::Ptr();
        if (node.notNull()) return node;
        break;
      }
      case DONE:
        return Item::Ptr();
    }
  }
}

// The ancestor cursor starts at the owner. For an attribute without one it is null, and the walk
// ends after the attribute itself.
FastXDMAttributeAncestorOrSelfAxis::FastXDMAttributeAncestorOrSelfAxis(const LocationInfo* location,
                                                                       const FastXDMAttributeNodeImpl::Ptr& attr,
                                                                       const NodeTest* nodeTest)
  : ResultImpl(location),
    document_(attr->getDocument()),
    attr_(attr),
    node_(attr->getDocument()->owner(attr->getAttributeRecord())),
    nodeTest_(nodeTest) {}

FastXDMAttributeAncestorOrSelfAxis::~FastXDMAttributeAncestorOrSelfAxis() = default;

RefCountPointer<const Item> FastXDMAttributeAncestorOrSelfAxis::next(DynamicContext* context) {
  if (attr_.notNull()) {
    const FastXDMAttributeNodeImpl::Ptr attr = attr_;
    // Cleared before the test, so the attribute is offered once even if it is rejected. The local
    // copy keeps it alive while its record is read.
    attr_ = FastXDMAttributeNodeImpl::Ptr();
    Node::Ptr self = fastxdm::testAttribute(document_, attr->getAttributeRecord(), nodeTest_, context);
    if (self.notNull()) return self;
  }
  return fastxdm::nextAncestor(document_, node_, nodeTest_, context);
}

FastXDMNamespaceAncestorOrSelfAxis::FastXDMNamespaceAncestorOrSelfAxis(const LocationInfo* location,
                                                                       const FastXDMNamespaceNodeImpl::Ptr& self,
                                                                       const NodeTest* nodeTest)
  : ResultImpl(location),
    self_(self),
    document_(self->getParent()->getDocument()),
    node_(self->getParent()->getNodeRecord()),
    nodeTest_(nodeTest) {}

FastXDMNamespaceAncestorOrSelfAxis::~FastXDMNamespaceAncestorOrSelfAxis() = default;

RefCountPointer<const Item> FastXDMNamespaceAncestorOrSelfAxis::next(DynamicContext* context) {
  if (self_.notNull()) {
    const Node::Ptr self(self_);
    self_ = FastXDMNamespaceNodeImpl::Ptr();
    // The namespace node already exists, so it is filtered and returned as it is. If it fails, the
    // same call goes on to the element and its ancestors.
    if (nodeTest_ == nullptr || nodeTest_->filterNode(self, context)) return self;
  }
  return fastxdm::nextAncestor(document_, node_, nodeTest_, context);
}
