// The node test view, and the containment test that projection and the
// axis steps share.
#include <vantor/axis/NodeTestView.hpp>

#include <xercesc/util/XMLString.hpp>

XERCES_CPP_NAMESPACE_USE

NodeTestView::~NodeTestView() = default;

bool NodeTestView::sameText(const XMLCh* a, const XMLCh* b) {
  if (a == nullptr || *a == 0) return b == nullptr || *b == 0;
  return XMLString::equals(a, b);
}

bool NodeTestView::isSubsetOf(const NodeTestView* a, const NodeTestView* b) {
  if (b == nullptr) return true;
  if (a == nullptr) return !b->hasItemType() && b->getTypeWildcard() && b->getNamespaceWildcard() && b->getNameWildcard();
  // What an item type matches is not compared.
  if (a->hasItemType() || b->hasItemType()) return false;
  if (!b->getTypeWildcard() && (a->getTypeWildcard() || a->getNodeType() != b->getNodeType())) return false;
  if (!b->getNamespaceWildcard() && (a->getNamespaceWildcard() || !sameText(a->getNodeUri(), b->getNodeUri())))
    return false;
  if (b->getNameWildcard()) return true;
  return !a->getNameWildcard() && sameText(a->getNodeName(), b->getNodeName());
}
