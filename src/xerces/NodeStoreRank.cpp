// Store ranks from the interface tags each store's nodes answer.
#include "xerces/NodeStoreRank.hpp"

#include <vantor/fastxdm/FastXDMAttributeNodeImpl.hpp>
#include <vantor/fastxdm/FastXDMNamespaceNodeImpl.hpp>
#include <vantor/fastxdm/FastXDMNodeImpl.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/xerces/XercesConfiguration.hpp>

namespace nodestore {

// Tries the interface tags in turn: a reply to one of the three FastXDM tags gives COMPACT, else a
// reply to gXerces gives DOM. A node that answers none of them still gets a rank, the highest one.
Rank rankOf(const Node* node) {
  if (node->getInterface(FastXDMNodeImpl::fastxdm_string) != nullptr ||
      node->getInterface(FastXDMAttributeNodeImpl::fastxdm_attr_string) != nullptr ||
      node->getInterface(FastXDMNamespaceNodeImpl::fastxdm_ns_string) != nullptr)
    return COMPACT;
  if (node->getInterface(XercesConfiguration::gXerces) != nullptr) return DOM;
  return OTHER;
}

}  // namespace nodestore
