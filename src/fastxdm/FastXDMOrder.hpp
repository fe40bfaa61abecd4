// Identity and document order of compact-store nodes, from a key that each
// node computes from its records: the same node always gives the same key.
#pragma once

#include <vantor/items/Node.hpp>

#include <cstdint>

namespace fastxdm {

/// Document order is the order of keys: parentless namespace nodes first
/// (by object), then by document (in the order the trees were made), then by record; within a record
/// the element, its namespace nodes (by axis position), its attributes (by
/// record), then its children (later records). The document object is the
/// stable key of its tree while any node of it lives.
struct OrderKey {
  bool parentlessNamespace;
  const void* tree;
  std::uint64_t treeSerial;  // 0 for a parentless namespace node
  std::uint32_t record;
  unsigned slot;  // 0 the node itself, 1 a namespace node, 2 an attribute
  std::uint64_t sub;
};

/// Fills `key` for a node of this store; false for a node of another store.
bool orderKey(const Node* node, OrderKey& key);

/// Document order of `node` (of this store) before `other`. Nodes of this
/// store come before the nodes of every other store.
bool lessThan(const Node* node, const Node::Ptr& other);
/// Identity of `node` (of this store) and `other`.
bool sameNode(const Node* node, const Node::Ptr& other);

}  // namespace fastxdm
