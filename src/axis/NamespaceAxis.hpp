// The DOM store's namespace axis: the in-scope bindings of an element as
// namespace nodes made on demand.
#pragma once

#include "axis/Axis.hpp"

#include <vantor/utils/XMLChSort.hpp>

#include <set>

/// The element's own binding, those of its attributes and declarations in
/// map order, the same for each ancestor element from the nearest outwards,
/// then xml; each prefix once, the nearest binding winning (an undeclaration
/// hides the outer ones). Every node has the context element as its owner.
class NamespaceAxis : public Axis {
public:
  NamespaceAxis(const LocationInfo* location, const XERCES_CPP_NAMESPACE::DOMNode* contextNode,
                const Node::Ptr& contextItem, const NodeTest* nodeTest, const AxisNodeFactory* factory);
  const XERCES_CPP_NAMESPACE::DOMNode* nextNode(DynamicContext* context) override;

private:
  enum State { OWN_NAME, ATTRIBUTES, XML_BINDING, DONE };

  /// Adds `prefix` to those seen; true when it was new.
  bool addPrefix(const XMLCh* prefix);

  const XERCES_CPP_NAMESPACE::DOMNode* element_;
  const XERCES_CPP_NAMESPACE::DOMNamedNodeMap* attributes_;
  XMLSize_t index_ = 0;
  State state_ = OWN_NAME;
  // Null and the empty prefix are one key.
  std::set<const XMLCh*, XMLChSort> seen_;
};

/// A new namespace node for (`prefix`, `uri`) owned by `element` and
/// allocated from its document, in which it lives until the document goes;
/// null unless `element` is an element. `prefix` is null for the default
/// namespace.
const XERCES_CPP_NAMESPACE::DOMNode* createNamespaceNode(const XMLCh* prefix, const XMLCh* uri,
                                                         const XERCES_CPP_NAMESPACE::DOMNode* element);
