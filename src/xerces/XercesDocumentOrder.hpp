// Document order within one DOM document of the DOM store, from cached
// sibling positions rather than sibling scans.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocumentImpl;
class DOMNode;
XERCES_CPP_NAMESPACE_END

/// Orders the nodes of one document: an element, then its namespace nodes,
/// its attributes (in map order) and its descendants. Each comparison climbs
/// the two nodes' ancestors and compares the positions of the two branches
/// under their nearest common ancestor; the children of a parent are
/// numbered, with their parent, on the first comparison that needs them, and
/// numbered again after the document changes. Xerces-C's own comparison scans the
/// siblings in between instead, which makes sorting a wide sibling list
/// quadratic.
class XercesDocumentOrder {
public:
  /// `document` is not owned.
  explicit XercesDocumentOrder(const XERCES_CPP_NAMESPACE::DOMDocumentImpl* document);
  XercesDocumentOrder(const XercesDocumentOrder&) = delete;
  XercesDocumentOrder& operator=(const XercesDocumentOrder&) = delete;

  /// Whether `a` comes before `b`, two nodes of the document; separate trees
  /// of one document come in a fixed order.
  bool before(const XERCES_CPP_NAMESPACE::DOMNode* a, const XERCES_CPP_NAMESPACE::DOMNode* b);

private:
  /// A node's parent (null at the top) and its position among the parent's children.
  struct Place {
    const XERCES_CPP_NAMESPACE::DOMNode* parent;
    std::uint32_t position;
  };

  const Place& placeOf(const XERCES_CPP_NAMESPACE::DOMNode* node);
  void climb(const XERCES_CPP_NAMESPACE::DOMNode* node, std::vector<const XERCES_CPP_NAMESPACE::DOMNode*>& chain);

  const XERCES_CPP_NAMESPACE::DOMDocumentImpl* document_;
  /// The document's change count when the positions were numbered.
  int changes_;
  std::unordered_map<const XERCES_CPP_NAMESPACE::DOMNode*, Place> places_;
  // The two nodes' ancestors, kept to spare an allocation per comparison.
  std::vector<const XERCES_CPP_NAMESPACE::DOMNode*> chainA_, chainB_;
};
