// What the DOM store's axes wrap the DOM nodes they find with.
#pragma once

#include <vantor/items/Node.hpp>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMNode;
XERCES_CPP_NAMESPACE_END

class DynamicContext;

/// Makes the data-model node of a DOM node found by an axis; the node it
/// returns keeps the DOM node's document alive as the factory's own nodes do.
class AxisNodeFactory {
public:
  virtual ~AxisNodeFactory();

  /// `node` is not null.
  virtual Node::Ptr createNode(const XERCES_CPP_NAMESPACE::DOMNode* node, const DynamicContext* context) const = 0;
};
