// Document-projection tree nodes: linking with merging, marking, the wildcard
// questions, comparison and the text form.
#include <vantor/optimizer/QueryPathNode.hpp>

#include <vantor/axis/NodeTestView.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/utils/UTF8Str.hpp>

// Links, merges, marks and prints trees whose nodes pair a node test with an edge type and own
// their children through a doubly linked list. Linking goes through appendChild, which folds a
// node into an equal sibling and passes its children on through stealChildren, so callers must go
// on with the returned pointer. The mark methods add untested descendants to say that more of a
// subtree is needed. The wildcard questions guard getName and getURI, as toString shows.
XERCES_CPP_NAMESPACE_USE

QueryPathNode::QueryPathNode(const NodeTestView* test, Type type, MemoryManager* mm)
  : type_(type), nodeTest_(test), memMgr_(mm) {}

// Deletes the subtree recursively, reading each sibling link before the child that holds it is
// gone. The node test is left alone, since nodes share tests.
QueryPathNode::~QueryPathNode() {
  QueryPathNode* child = firstChild_;
  while (child != nullptr) {
    QueryPathNode* next = child->nextSibling_;
    delete child;
    child = next;
  }
}

QueryPathNode* QueryPathNode::getRoot() const {
  const QueryPathNode* node = this;
  while (node->parent_ != nullptr) node = node->parent_;
  return const_cast<QueryPathNode*>(node);
}

// Takes over the child, which may be deleted here: a second CHILD node with the same test as a
// present one gives back the present one. Use the returned pointer from then on.
QueryPathNode* QueryPathNode::appendChild(QueryPathNode* child) {
  if (child->parent_ == this) return child;
  if (child->parent_ != nullptr) child->parent_->removeChild(child, /*destroy=*/false);
  for (QueryPathNode* existing = firstChild_; existing != nullptr; existing = existing->nextSibling_) {
    if (!existing->equals(child)) continue;
    // The children must move out before the delete, whose destructor would take them along. Each
    // may merge in turn with a child of the existing node.
    existing->stealChildren(child);
    delete child;
    return existing;
  }
  child->parent_ = this;
  child->prevSibling_ = lastChild_;
  if (lastChild_ != nullptr)
    lastChild_->nextSibling_ = child;
  else
    firstChild_ = child;
  lastChild_ = child;
  return child;
}

void QueryPathNode::removeChild(QueryPathNode* child, bool destroy) {
  // The list ends are corrected first, while the child's own links can still be read; those are
  // cleared last. With `destroy` false the caller then owns the detached subtree.
  if (firstChild_ == child) firstChild_ = child->nextSibling_;
  if (lastChild_ == child) lastChild_ = child->prevSibling_;
  if (child->prevSibling_ != nullptr) child->prevSibling_->nextSibling_ = child->nextSibling_;
  if (child->nextSibling_ != nullptr) child->nextSibling_->prevSibling_ = child->prevSibling_;
  child->parent_ = nullptr;
  child->nextSibling_ = nullptr;
  child->prevSibling_ = nullptr;
  if (destroy) delete child;
}

// appendChild detaches the child from `other` before linking or merging it, so the first child
// changes on each turn and the loop ends.
void QueryPathNode::stealChildren(QueryPathNode* other) {
  while (other->firstChild_ != nullptr) appendChild(other->firstChild_);
}

bool QueryPathNode::isWildcard() const {
  if (nodeTest_ == nullptr || nodeTest_->hasItemType() || nodeTest_->getNamespaceWildcard() ||
      nodeTest_->getNameWildcard() || nodeTest_->getTypeWildcard())
    return true;
  if (type_ == ATTRIBUTE || type_ == DESCENDANT_ATTR) return false;
  // Compares pointers, not text, so the test must hold the shared Node constant for elements to be
  // recognised.
  return nodeTest_->getNodeType() != Node::element_string;
}

void QueryPathNode::markSubtreeValue() {
  if (type_ == ATTRIBUTE || type_ == DESCENDANT_ATTR) return;
  appendChild(new (memMgr_) QueryPathNode(nullptr, DESCENDANT, memMgr_));
}

void QueryPathNode::markSubtreeResult() {
  // Nothing lies below an attribute, so there is nothing to add.
  if (type_ == ATTRIBUTE || type_ == DESCENDANT_ATTR) return;
  appendChild(new (memMgr_) QueryPathNode(nullptr, DESCENDANT_ATTR, memMgr_));
  appendChild(new (memMgr_) QueryPathNode(nullptr, DESCENDANT, memMgr_));
}

bool QueryPathNode::equals(const QueryPathNode* other) const {
  // Two tests are the same when each is a subset of the other; the edge type must match too, so
  // child::a and descendant::a stay apart.
  return type_ == other->type_ && NodeTestView::isSubsetOf(nodeTest_, other->nodeTest_) &&
         NodeTestView::isSubsetOf(other->nodeTest_, nodeTest_);
}

bool QueryPathNode::isSubsetOf(const QueryPathNode* other) const {
  return NodeTestView::isSubsetOf(nodeTest_, other->nodeTest_);
}

bool QueryPathNode::isWildcardName() const {
  return nodeTest_ == nullptr || nodeTest_->hasItemType() || nodeTest_->getNameWildcard();
}

bool QueryPathNode::isWildcardURI() const {
  return nodeTest_ == nullptr || nodeTest_->hasItemType() || nodeTest_->getNamespaceWildcard();
}

bool QueryPathNode::isWildcardNodeType() const {
  if (nodeTest_ == nullptr || nodeTest_->hasItemType() || nodeTest_->getTypeWildcard()) return true;
  const XMLCh* kind = nodeTest_->getNodeType();
  return kind != nullptr && kind != Node::element_string;
}

// Needs a non-null test, so ask isWildcardName first. A null result stands for a name left open.
const XMLCh* QueryPathNode::getName() const {
  return nodeTest_->hasItemType() || nodeTest_->getNameWildcard() ? nullptr : nodeTest_->getNodeName();
}

const XMLCh* QueryPathNode::getURI() const {
  return nodeTest_->hasItemType() || nodeTest_->getNamespaceWildcard() ? nullptr : nodeTest_->getNodeUri();
}

namespace {

const char* typeName(QueryPathNode::Type type) {
  switch (type) {
    case QueryPathNode::ATTRIBUTE:
      return "attribute";
    case QueryPathNode::CHILD:
      return "child";
    case QueryPathNode::DESCENDANT:
      return "descendant";
    case QueryPathNode::DESCENDANT_ATTR:
      return "descendant-attr";
    case QueryPathNode::ROOT:
      return "root";
  }
  // The projection pass makes temporary nodes of other types.
  return "UNKNOWN";
}

void appendAttribute(std::string& out, const char* name, const char* value) {
  out += ' ';
  out += name;
  out += "=\"";
  out += value;
  out += '"';
}

}  // namespace

std::string QueryPathNode::toString(int indent) const {
  const std::string margin(static_cast<std::size_t>(indent > 0 ? indent : 0) * 2, ' ');
  std::string out = margin + "<" + typeName(type_);
  // The temporary UTF8Str lives until the whole call is done, so its text is still there while it
  // is copied.
  appendAttribute(out, "uri", isWildcardURI() ? "*" : UTF8Str(getURI()).str());
  appendAttribute(out, "name", isWildcardName() ? "*" : UTF8Str(getName()).str());
  if (isWildcardNodeType()) out += " nodeType=\"*\"";
  if (firstChild_ == nullptr) return out + "/>\n";
  out += ">\n";
  for (const QueryPathNode* child = firstChild_; child != nullptr; child = child->nextSibling_) {
    out += child->toString(indent + 1);
  }
  return out + margin + "</" + typeName(type_) + ">\n";
}
