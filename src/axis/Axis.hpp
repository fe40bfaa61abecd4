// The DOM store's axes: lazy walks over a Xerces-C DOM in the data model's
// shape, entity references transparent and document types invisible.
#pragma once

#include <vantor/axis/AxisNodeFactory.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/runtime/ResultImpl.hpp>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMNamedNodeMap;
class DOMNode;
XERCES_CPP_NAMESPACE_END

class NodeTest;

/// A walk from a context node: `nextNode` moves to the next candidate DOM
/// node, `next` tests candidates on their DOM data and wraps only those that
/// pass. Keeps the context item, and through it its document, alive.
class Axis : public ResultImpl {
public:
  /// `nodeTest` is null for none and must outlive the axis; `factory` is the
  /// context item itself.
  Axis(const LocationInfo* location, const XERCES_CPP_NAMESPACE::DOMNode* contextNode, const Node::Ptr& contextItem,
       const NodeTest* nodeTest, const AxisNodeFactory* factory);
  ~Axis() override;

  RefCountPointer<const Item> next(DynamicContext* context) override;
  /// The next candidate, or null when the walk is over.
  virtual const XERCES_CPP_NAMESPACE::DOMNode* nextNode(DynamicContext* context) = 0;

  /// Whether `node` passes the kind and name tests of `test` (which has no
  /// item type), read from the DOM without making a node.
  static bool passes(const XERCES_CPP_NAMESPACE::DOMNode* node, const NodeTest* test, const DynamicContext* context);

  // The data-model shape of the DOM. Each answers null where there is nothing.
  /// The owner element of an attribute or namespace node, else the parent,
  /// past entity references.
  static const XERCES_CPP_NAMESPACE::DOMNode* getParent(const XERCES_CPP_NAMESPACE::DOMNode* node);
  static const XERCES_CPP_NAMESPACE::DOMNode* getFirstChild(const XERCES_CPP_NAMESPACE::DOMNode* node);
  static const XERCES_CPP_NAMESPACE::DOMNode* getLastChild(const XERCES_CPP_NAMESPACE::DOMNode* node);
  /// Through the end of an entity reference to what follows it; an empty
  /// entity reference is passed over.
  static const XERCES_CPP_NAMESPACE::DOMNode* getNextSibling(const XERCES_CPP_NAMESPACE::DOMNode* node);
  static const XERCES_CPP_NAMESPACE::DOMNode* getPreviousSibling(const XERCES_CPP_NAMESPACE::DOMNode* node);

protected:
  Node::Ptr contextItem_;
  const AxisNodeFactory* factory_;
  const XERCES_CPP_NAMESPACE::DOMNode* contextNode_;
  const NodeTest* nodeTest_;
  bool firstCall_ = true;
};

#define VANTOR_DOM_AXIS(Name, Fields)                                                                                  \
  class Name : public Axis {                                                                                           \
  public:                                                                                                              \
    Name(const LocationInfo* location, const XERCES_CPP_NAMESPACE::DOMNode* contextNode, const Node::Ptr& contextItem, \
         const NodeTest* nodeTest, const AxisNodeFactory* factory)                                                     \
      : Axis(location, contextNode, contextItem, nodeTest, factory) {}                                                 \
    const XERCES_CPP_NAMESPACE::DOMNode* nextNode(DynamicContext* context) override;                                   \
                                                                                                                       \
  private:                                                                                                             \
    Fields                                                                                                             \
  };

VANTOR_DOM_AXIS(AncestorAxis, const XERCES_CPP_NAMESPACE::DOMNode* cursor_ = nullptr;)
VANTOR_DOM_AXIS(AncestorOrSelfAxis, const XERCES_CPP_NAMESPACE::DOMNode* cursor_ = nullptr;)
VANTOR_DOM_AXIS(ChildAxis, const XERCES_CPP_NAMESPACE::DOMNode* cursor_ = nullptr;)
VANTOR_DOM_AXIS(DescendantAxis, const XERCES_CPP_NAMESPACE::DOMNode* cursor_ = nullptr;)
VANTOR_DOM_AXIS(DescendantOrSelfAxis, const XERCES_CPP_NAMESPACE::DOMNode* cursor_ = nullptr;)
VANTOR_DOM_AXIS(FollowingAxis, const XERCES_CPP_NAMESPACE::DOMNode* cursor_ = nullptr; bool skipDescendants_ = true;)
VANTOR_DOM_AXIS(FollowingSiblingAxis, const XERCES_CPP_NAMESPACE::DOMNode* cursor_ = nullptr;)
VANTOR_DOM_AXIS(ParentAxis, )
/// Reverse document order; `pending_` is the nearest ancestor not yet passed,
/// which the walk skips.
VANTOR_DOM_AXIS(PrecedingAxis, const XERCES_CPP_NAMESPACE::DOMNode* cursor_ = nullptr;
                const XERCES_CPP_NAMESPACE::DOMNode* pending_ = nullptr;)
VANTOR_DOM_AXIS(PrecedingSiblingAxis, const XERCES_CPP_NAMESPACE::DOMNode* cursor_ = nullptr;)

#undef VANTOR_DOM_AXIS

/// The attributes of an element in map order, namespace declarations left
/// out. A test that names one attribute looks it up once in the map.
class AttributeAxis : public Axis {
public:
  AttributeAxis(const LocationInfo* location, const XERCES_CPP_NAMESPACE::DOMNode* contextNode,
                const Node::Ptr& contextItem, const NodeTest* nodeTest, const AxisNodeFactory* factory);
  const XERCES_CPP_NAMESPACE::DOMNode* nextNode(DynamicContext* context) override;

  /// Whether the attribute is a namespace declaration (xmlns or xmlns:p).
  static bool isNamespaceDeclaration(const XERCES_CPP_NAMESPACE::DOMNode* attr);

private:
  const XERCES_CPP_NAMESPACE::DOMNamedNodeMap* attributes_;
  XMLSize_t index_ = 0;
};
