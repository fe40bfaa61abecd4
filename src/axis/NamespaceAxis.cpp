// The namespace axis: a walk over an element and its ancestors that makes a
// namespace node for each prefix the first time it is bound.
#include "axis/NamespaceAxis.hpp"

#include <vantor/dom-api/impl/XPathNamespaceImpl.hpp>

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

// Walks from an element out through its ancestor elements and makes a namespace node when it meets
// the nearest binding of a prefix. It runs as a state machine: the element's own name, its
// attributes, then the same for the parent, and the xml binding last. All steps share the set of
// seen prefixes, and going from the nearest element outwards is what lets an inner binding win.
XERCES_CPP_NAMESPACE_USE

namespace {

bool isEmpty(const XMLCh* s) {
  return s == nullptr || *s == 0;
}

const DOMNamedNodeMap* attributesOf(const DOMNode* element) {
  return element != nullptr && element->getNodeType() == DOMNode::ELEMENT_NODE ? element->getAttributes() : nullptr;
}

}  // namespace

NamespaceAxis::NamespaceAxis(const LocationInfo* location, const DOMNode* contextNode, const Node::Ptr& contextItem,
                             const NodeTest* nodeTest, const AxisNodeFactory* factory)
  : Axis(location, contextNode, contextItem, nodeTest, factory),
    element_(contextNode),
    attributes_(attributesOf(contextNode)) {
  // A context node that is not an element gives an empty axis, without even the xml binding.
  if (attributes_ == nullptr) state_ = DONE;
}

bool NamespaceAxis::addPrefix(const XMLCh* prefix) {
  return seen_.insert(prefix).second;
}

const DOMNode* NamespaceAxis::nextNode(DynamicContext*) {
  for (;;) {
    switch (state_) {
      case OWN_NAME: {
        state_ = ATTRIBUTES;
        const XMLCh* uri = element_->getNamespaceURI();
        // The prefix is recorded before the URI is tested: an unprefixed element in no namespace
        // makes no node, yet still hides a default namespace declared further out.
        if (addPrefix(element_->getPrefix()) && !isEmpty(uri))
          return createNamespaceNode(element_->getPrefix(), uri, contextNode_);
        break;
      }
      case ATTRIBUTES:
        while (index_ < attributes_->getLength()) {
          const DOMNode* attr = attributes_->item(index_++);
          const XMLCh* name = attr->getNodeName();
          if (!XMLString::startsWith(name, XMLUni::fgXMLNSString)) {
            // Only a prefixed attribute binds its prefix: an unprefixed one is in no namespace.
            const XMLCh* uri = attr->getNamespaceURI();
            if (!isEmpty(uri) && !isEmpty(attr->getPrefix()) && addPrefix(attr->getPrefix()))
              return createNamespaceNode(attr->getPrefix(), uri, contextNode_);
            continue;
          }
          const XMLCh* prefix;
          if (name[5] == 0) {
            prefix = nullptr;
          } else if (name[5] == u':') {
            prefix = name + 6;
          } else {
            continue;
          }
          // An undeclaration takes the prefix, hiding outer bindings, and makes no node.
          const XMLCh* value = attr->getNodeValue();
          if (addPrefix(prefix) && !isEmpty(value)) return createNamespaceNode(prefix, value, contextNode_);
        }
        element_ = getParent(element_);
        // Null once the parent is the document or is missing, which ends the climb.
        attributes_ = attributesOf(element_);
        index_ = 0;
        state_ = attributes_ != nullptr ? OWN_NAME : XML_BINDING;
        break;
      case XML_BINDING:
        state_ = DONE;
        // An attribute such as `xml:lang` has already taken this prefix in the scan above, and
        // then no second node is made.
        if (addPrefix(XMLUni::fgXMLString))
          return createNamespaceNode(XMLUni::fgXMLString, XMLUni::fgXMLURIName, contextNode_);
        break;
      case DONE:
        return nullptr;
    }
  }
}

const DOMNode* createNamespaceNode(const XMLCh* prefix, const XMLCh* uri, const DOMNode* element) {
  // Guards the downcast below, which is valid only for an element.
  if (element == nullptr || element->getNodeType() != DOMNode::ELEMENT_NODE) return nullptr;
  DOMElement* owner = const_cast<DOMElement*>(static_cast<const DOMElement*>(element));
  return XPathNamespaceImpl::create(prefix, uri, owner, owner->getOwnerDocument());
}
