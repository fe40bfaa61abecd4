// The one order between the node stores: nodes of different stores compare
// by the rank of their store, nodes of one store by that store's own order.
#pragma once

class Node;

namespace nodestore {

enum Rank { COMPACT = 0, DOM = 1, OTHER = 2 };

/// The rank of the store `node` belongs to, fixed for the node's lifetime.
Rank rankOf(const Node* node);

}  // namespace nodestore
