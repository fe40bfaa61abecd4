// Document projection: drops the events of nodes no path of the tree can select.
#include <vantor/events/QueryPathTreeFilter.hpp>

#include <vantor/optimizer/QueryPathNode.hpp>

#include <xercesc/util/XMLString.hpp>

#include <algorithm>
#include <cassert>

// Prunes an event stream against a tree of path steps. Each open document or element has a stack
// entry holding the steps that may still match inside it; a start event builds that entry from its
// parent's steps, and content events are tested against the top entry. An element that matches no
// step is held back with its names, because an attribute, a namespace or a deeper node may still
// need it. An entry's matched flag records that its start went downstream, and the end event is
// passed on that flag alone, so starts and ends stay balanced.
XERCES_CPP_NAMESPACE_USE

namespace {

// XMLString::equals treats null and empty as equal, so an element with a null uri passes a step
// whose URI is empty.
bool passesNameTest(const QueryPathNode* node, const XMLCh* localname, const XMLCh* uri) {
  return (node->isWildcardName() || XMLString::equals(node->getName(), localname)) &&
         (node->isWildcardURI() || XMLString::equals(node->getURI(), uri));
}

// Whether a child step `p` of an ancestor and a step `q` under it may lead to the same nodes.
bool mayMeet(const QueryPathNode* p, const QueryPathNode* q) {
  // The answer may err towards true, which only keeps an extra element. A DESCENDANT_ATTR step
  // tests attribute names and says nothing about the element carrying them, so any child step
  // might meet it. An ATTRIBUTE step concerns the entry's own element, never one below it.
  switch (q->getType()) {
    case QueryPathNode::DESCENDANT_ATTR:
      return true;
    case QueryPathNode::CHILD:
    case QueryPathNode::DESCENDANT:
      return (p->isWildcardName() || q->isWildcardName() || XMLString::equals(p->getName(), q->getName())) &&
             (p->isWildcardURI() || q->isWildcardURI() || XMLString::equals(p->getURI(), q->getURI()));
    case QueryPathNode::ATTRIBUTE:
    case QueryPathNode::ROOT:
      return false;
  }
  return false;
}

// The held names are stored as strings, which cannot tell null from empty; both go downstream as
// null.
const XMLCh* nullIfEmpty(const std::u16string& s) {
  return s.empty() ? nullptr : s.c_str();
}

}  // namespace

void QueryPathTreeFilter::StackEntry::reset() {
  prefix.clear();
  uri.clear();
  localname.clear();
  matched = false;
  nonElementChildren = false;
  attributes = false;
  nodes.clear();
}

// Every use of the list asks whether some node qualifies, so a node met on
// two routes is kept once; lists then stay as short as the tree.
void QueryPathTreeFilter::StackEntry::addNode(const QueryPathNode* node) {
  if (std::find(nodes.begin(), nodes.end(), node) != nodes.end()) return;
  nodes.push_back(node);
  // The two flags summarise the list so that attribute and text events can be refused without
  // scanning it. They are set only here, so nodes must not be filled any other way.
  switch (node->getType()) {
    case QueryPathNode::ATTRIBUTE:
    case QueryPathNode::DESCENDANT_ATTR:
      attributes = true;
      return;
    case QueryPathNode::CHILD:
    case QueryPathNode::DESCENDANT:
      if (node->isWildcardNodeType()) nonElementChildren = true;
      return;
    case QueryPathNode::ROOT:
      return;
  }
}

void QueryPathTreeFilter::StackEntry::addChildren(const QueryPathNode* node) {
  for (const QueryPathNode* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
    addNode(child);
  }
}

QueryPathTreeFilter::QueryPathTreeFilter(const QueryPathNode* root, EventHandler* next) : EventFilter(next) {
  StackEntry& bottom = push();
  // Nothing was sent for this entry, but the flag stops the upward search in checkAncestors. With
  // a null root the entry has no steps, and every element below is held back.
  bottom.matched = true;
  if (root != nullptr) bottom.addNode(root);
}

QueryPathTreeFilter::QueryPathTreeFilter(const std::vector<const QueryPathNode*>& roots, EventHandler* next)
  : EventFilter(next) {
  StackEntry& bottom = push();
  bottom.matched = true;
  for (const QueryPathNode* root : roots) bottom.addNode(root);
}

QueryPathTreeFilter::~QueryPathTreeFilter() = default;

QueryPathTreeFilter::StackEntry& QueryPathTreeFilter::push() {
  // Entries above depth_ are left in place after a pop and reused here, hence the reset. Growing
  // the stack may move entries, so callers look up the parent after this call, not before.
  if (depth_ == stack_.size()) stack_.emplace_back();
  StackEntry& entry = stack_[depth_++];
  entry.reset();
  return entry;
}

void QueryPathTreeFilter::passStart(StackEntry& entry) {
  // Marking the entry makes its end event pass too, and keeps the start from being sent twice.
  entry.matched = true;
  next_->startElementEvent(nullIfEmpty(entry.prefix), nullIfEmpty(entry.uri), entry.localname.c_str());
}

// Whether a held-back child of `ancestor` may be needed for what `entry`'s steps select.
bool QueryPathTreeFilter::leadsTo(const StackEntry& ancestor, const StackEntry& entry) {
  // Only CHILD steps matter, since dropping a level changes what is a child but not what is a
  // descendant. With steps CHILD x and DESCENDANT x at a, and input a/b/x, dropping b would make x
  // look like a child of a, so b is needed.
  return std::any_of(ancestor.nodes.begin(), ancestor.nodes.end(), [&entry](const QueryPathNode* p) {
    return p->getType() == QueryPathNode::CHILD &&
           std::any_of(entry.nodes.begin(), entry.nodes.end(), [p](const QueryPathNode* q) { return mayMeet(p, q); });
  });
}

// Releases the held-back entries from the nearest passed ancestor of the
// entry at `index` down towards it (itself included), one level at a time
// while `leadsTo` holds.
void QueryPathTreeFilter::checkAncestors(std::size_t index) {
  std::size_t c = index;
  while (!stack_[c].matched) {
    assert(c > 0 && "the bottom entry is always matched");
    --c;
  }
  // With only DESCENDANT c at a, and input a/b/c, leadsTo is false at a: b stays dropped and c
  // comes out directly under a. Each released entry becomes the ancestor for the next round.
  for (; c != index && leadsTo(stack_[c], stack_[index]); ++c) passStart(stack_[c + 1]);
}

void QueryPathTreeFilter::startDocumentEvent(const XMLCh* documentURI, const XMLCh* encoding) {
  StackEntry& entry = push();
  const StackEntry& parent = stack_[depth_ - 2];
  for (const QueryPathNode* n : parent.nodes) {
    // A document has no name to test, so a CHILD or DESCENDANT step selects it only if it accepts
    // any node type. ROOT steps are resolved here and nowhere else: an element start ignores them.
    switch (n->getType()) {
      case QueryPathNode::DESCENDANT:
        entry.addNode(n);
        [[fallthrough]];
      case QueryPathNode::CHILD:
        if (n->isWildcardNodeType()) entry.addChildren(n);
        break;
      case QueryPathNode::ROOT:
        entry.addChildren(n);
        break;
      case QueryPathNode::DESCENDANT_ATTR:
        entry.addNode(n);
        break;
      case QueryPathNode::ATTRIBUTE:
        break;
    }
  }
  // Documents pass whatever the steps say.
  entry.matched = true;
  next_->startDocumentEvent(documentURI, encoding);
}

// An end without its start finds only the stream itself (always matched) open, and passes.
void QueryPathTreeFilter::endDocumentEvent() {
  const bool matched = top().matched;
  if (depth_ > 1) --depth_;
  if (matched) next_->endDocumentEvent();
}

void QueryPathTreeFilter::startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) {
  StackEntry& entry = push();
  const StackEntry& parent = stack_[depth_ - 2];
  for (const QueryPathNode* n : parent.nodes) {
    switch (n->getType()) {
      case QueryPathNode::DESCENDANT_ATTR:
        entry.addNode(n);
        break;
      case QueryPathNode::DESCENDANT:
        // A descendant step stays active at every deeper level, whether or not this element
        // matches it.
        entry.addNode(n);
        [[fallthrough]];
      case QueryPathNode::CHILD:
        if (passesNameTest(n, localname, uri)) {
          entry.matched = true;
          // Steps below a match are added only here, so a held-back element carries nothing but
          // inherited DESCENDANT and DESCENDANT_ATTR steps.
          entry.addChildren(n);
        }
        break;
      case QueryPathNode::ATTRIBUTE:
      case QueryPathNode::ROOT:
        break;
    }
  }
  if (entry.matched) {
    // The parent's index is depth_ - 2. Held-back ancestors must be sent before this start, or the
    // nesting would be wrong.
    checkAncestors(depth_ - 2);
    next_->startElementEvent(prefix, uri, localname);
    return;
  }
  if (prefix != nullptr) entry.prefix = prefix;
  if (uri != nullptr) entry.uri = uri;
  entry.localname = localname;
}

void QueryPathTreeFilter::endElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname,
                                          const XMLCh* typeURI, const XMLCh* typeName) {
  // Read before the pop, after which top() is the parent. The bottom entry is never popped, so
  // top() stays valid even after a surplus end.
  const bool matched = top().matched;
  if (depth_ > 1) --depth_;
  if (matched) next_->endElementEvent(prefix, uri, localname, typeURI, typeName);
}

bool QueryPathTreeFilter::nonElementAllowed() {
  if (!top().nonElementChildren) return false;
  // Starts at the current element itself, which may be held back too. If it stays dropped, its
  // text lands in the nearest passed ancestor.
  checkAncestors(depth_ - 1);
  return true;
}

void QueryPathTreeFilter::piEvent(const XMLCh* target, const XMLCh* value) {
  if (nonElementAllowed()) next_->piEvent(target, value);
}

void QueryPathTreeFilter::textEvent(const XMLCh* value) {
  if (nonElementAllowed()) next_->textEvent(value);
}

void QueryPathTreeFilter::textEvent(const XMLCh* chars, unsigned int length) {
  if (nonElementAllowed()) next_->textEvent(chars, length);
}

void QueryPathTreeFilter::commentEvent(const XMLCh* value) {
  if (nonElementAllowed()) next_->commentEvent(value);
}

void QueryPathTreeFilter::attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname,
                                         const XMLCh* value, const XMLCh* typeURI, const XMLCh* typeName) {
  StackEntry& entry = top();
  const bool selected =
      entry.attributes && std::any_of(entry.nodes.begin(), entry.nodes.end(), [&](const QueryPathNode* n) {
        const QueryPathNode::Type type = n->getType();
        return (type == QueryPathNode::ATTRIBUTE || type == QueryPathNode::DESCENDANT_ATTR) &&
               passesNameTest(n, localname, uri);
      });
  if (!selected) return;
  // The element's start has to precede its first attribute.
  if (!entry.matched) passStart(entry);
  next_->attributeEvent(prefix, uri, localname, value, typeURI, typeName);
}

void QueryPathTreeFilter::namespaceEvent(const XMLCh* prefix, const XMLCh* uri) {
  StackEntry& entry = top();
  // Declarations are not tested against the steps, so an element that carries one is always kept.
  if (!entry.matched) passStart(entry);
  next_->namespaceEvent(prefix, uri);
}
