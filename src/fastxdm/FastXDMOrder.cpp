// Order keys of the compact store's three node classes.
#include "fastxdm/FastXDMOrder.hpp"

#include <vantor/fastxdm/FastXDMAttributeNodeImpl.hpp>
#include <vantor/fastxdm/FastXDMNamespaceNodeImpl.hpp>
#include <vantor/fastxdm/FastXDMNodeImpl.hpp>

#include <functional>
#include <tuple>

namespace fastxdm {

// Tries the three node classes in turn, each known by a non-null getInterface answer to its own
// string, and leaves `key` untouched if none answers. For an element in record 5, its namespace
// node at position 3 and its attribute in attribute record 7, the last three fields are (5,0,0),
// (5,1,3) and (5,2,7), which all sort before a child's (6,0,0).
bool orderKey(const Node* node, OrderKey& key) {
  if (const auto* n = static_cast<const FastXDMNodeImpl*>(node->getInterface(FastXDMNodeImpl::fastxdm_string))) {
    const FastXDMDocument* document = n->getDocument().get();
    key = OrderKey{false, document, document->getSerial(), document->indexOf(n->getNodeRecord()), 0, 0};
    return true;
  }
  if (const auto* a =
          static_cast<const FastXDMAttributeNodeImpl*>(node->getInterface(FastXDMAttributeNodeImpl::fastxdm_attr_string))) {
    const FastXDMDocument* document = a->getDocument().get();
    key = OrderKey{false, document, document->getSerial(), a->getAttributeRecord()->owner, 2,
                   document->indexOf(a->getAttributeRecord())};
    return true;
  }
  if (const auto* ns =
          static_cast<const FastXDMNamespaceNodeImpl*>(node->getInterface(FastXDMNamespaceNodeImpl::fastxdm_ns_string))) {
    const FastXDMNodeImpl* parent = ns->getParent().get();
    if (parent == nullptr) {
      // With no tree to refer to, the object's own address is the key, so two such nodes differ
      // even if prefix and URI match.
      key = OrderKey{true, ns, 0, 0, 0, 0};
      return true;
    }
    const FastXDMDocument* document = parent->getDocument().get();
    key = OrderKey{false, document, document->getSerial(), document->indexOf(parent->getNodeRecord()), 1, ns->getOrder()};
    return true;
  }
  return false;
}

namespace {

// Addresses of unrelated objects are ordered through std::less, which is a
// total order where the built-in < is not; trees go by when they were made.
bool keyLess(const OrderKey& a, const OrderKey& b) {
  // When just one is parentless, returning a's flag puts that one first.
  if (a.parentlessNamespace != b.parentlessNamespace) return a.parentlessNamespace;
  if (a.tree != b.tree) {
    if (a.parentlessNamespace) return std::less<const void*>()(a.tree, b.tree);
    return a.treeSerial < b.treeSerial;
  }
  return std::tie(a.record, a.slot, a.sub) < std::tie(b.record, b.slot, b.sub);
}

}  // namespace

bool lessThan(const Node* node, const Node::Ptr& other) {
  OrderKey mine, theirs;
  orderKey(node, mine);
  // A node of another store has no key, so `node` is put before it without comparing.
  if (!orderKey(other.get(), theirs)) return true;
  return keyLess(mine, theirs);
}

bool sameNode(const Node* node, const Node::Ptr& other) {
  OrderKey mine, theirs;
  if (!orderKey(other.get(), theirs)) return false;
  orderKey(node, mine);
  // Keys are equal when neither sorts before the other.
  return !keyLess(mine, theirs) && !keyLess(theirs, mine);
}

}  // namespace fastxdm
