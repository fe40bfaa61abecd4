// DOM-store nodes: accessors, base URIs, document order, event streams and
// the choice of iterator for each axis.
#include <vantor/xerces/XercesNodeImpl.hpp>

#include "axis/Axis.hpp"
#include "axis/NamespaceAxis.hpp"
#include "fastxdm/FastXDMNames.hpp"
#include "fastxdm/StoreSupport.hpp"
#include "xerces/NodeStoreRank.hpp"
#include "xerces/XercesDocumentOrder.hpp"
#include "xerces/XercesTypedValue.hpp"

#include <vantor/axis/NodeTest.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/dom-api/impl/XPathNamespaceImpl.hpp>
#include <vantor/events/EventHandler.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/ATUntypedAtomic.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/schema/DocumentCache.hpp>
#include <vantor/utils/XMLChSort.hpp>
#include <vantor/xerces/XercesConfiguration.hpp>

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMProcessingInstruction.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

// Presents one Xerces-C DOM node as a data-model node. A XercesNodeImpl is a raw DOM pointer plus
// a counted pointer to its document's holder, and createNode passes that holder on to the nodes it
// makes. Accessors read the DOM directly, leave types and values to xercesstore, and hand axis
// steps to iterators chosen in getAxisResult. Comparisons first ask the other node for its DOM
// pointer through getInterface, since a null answer means it belongs to another store. Serialising
// replays the subtree as events, opened by startEvents and closed by endEvents.
XERCES_CPP_NAMESPACE_USE

namespace {

// Held as an int because this kind is not one of DOMNode's own node types: the switches below let
// it fall to default and test for it afterwards.
constexpr int kNamespaceNode = XPathNamespaceImpl::XPATH_NAMESPACE_OBJECT;

bool isEmpty(const XMLCh* s) {
  return s == nullptr || *s == 0;
}

const XMLCh* nullIfEmpty(const XMLCh* s) {
  return isEmpty(s) ? nullptr : s;
}

// Callers that pass the shared constant itself match on the pointer; the text is compared only for
// a copy held elsewhere.
bool sameTag(const XMLCh* tag, const XMLCh* expected) {
  return tag == expected || XMLString::equals(tag, expected);
}

// Nodes made by the DOM calls without namespaces have a null local name, and their whole name then
// stands in for it.
const XMLCh* localNameOf(const DOMNode* node) {
  const XMLCh* local = node->getLocalName();
  return local != nullptr ? local : node->getNodeName();
}

// Goes by namespace rather than by name, so it covers both xmlns="u" and xmlns:p="u".
bool isNamespaceDeclaration(const DOMNode* attr) {
  return XMLString::equals(attr->getNamespaceURI(), XMLUni::fgXMLNSURIName);
}

// The prefix a namespace declaration binds: null for the default namespace.
const XMLCh* declaredPrefix(const DOMNode* attr) {
  // For xmlns:p="u" the attribute's own prefix is xmlns and its local name p, so the result is p;
  // for xmlns="u" there is no prefix and the result is null.
  return isEmpty(attr->getPrefix()) ? nullptr : localNameOf(attr);
}

// A document without a URI, null or empty, takes the static base URI from the context.
const XMLCh* documentBase(const DOMNode* document, const DynamicContext* context) {
  const XMLCh* uri = static_cast<const DOMDocument*>(document)->getDocumentURI();
  return isEmpty(uri) ? context->getBaseURI() : uri;
}

// The base URI of an element: that of the top of its element ancestors (a
// document's, or the static base URI), then each xml:base on the way down.
// Walked without recursion, so deep trees need no stack.
const XMLCh* elementBase(const DOMNode* element, const DynamicContext* context) {
  // Filled from the inside out and read back in reverse. With "c/" on an outer element and "d/" on
  // the inner one it holds "d/", "c/"; the loop below resolves "c/" against the starting base
  // first, then "d/" against that result.
  std::vector<const XMLCh*> bases;
  const DOMNode* above = element;
  for (; above != nullptr && above->getNodeType() == DOMNode::ELEMENT_NODE; above = Axis::getParent(above)) {
    const XMLCh* value = static_cast<const DOMElement*>(above)->getAttributeNS(XMLUni::fgXMLURIName, u"base");
    // An absent xml:base and an empty one are treated alike: neither changes the base.
    if (!isEmpty(value)) bases.push_back(value);
  }
  // The climb stopped at the first ancestor that is not an element, or at null for a detached
  // tree. Only a document there supplies a URI of its own.
  const XMLCh* base = above != nullptr && above->getNodeType() == DOMNode::DOCUMENT_NODE ? documentBase(above, context)
                                                                                         : context->getBaseURI();
  for (auto value = bases.rbegin(); value != bases.rend(); ++value)
    base = storesupport::resolveAgainst(base, *value, context->getMemoryManager());
  return base;
}

// DOM gives a document node no owner document, so a document answers for itself.
const DOMNode* documentOf(const DOMNode* node) {
  const DOMNode* document = node->getOwnerDocument();
  return document != nullptr ? document : node;
}

// The order of separate documents: an application's first (by address,
// stable while they live), then those of holders in the order they were made.
std::pair<std::uint64_t, std::uintptr_t> documentKey(const XercesDocumentHolder* holder, const DOMNode* document) {
  // Pairs compare by their first half, so two documents without holders tie on 0 and are told
  // apart by address.
  if (holder == nullptr) return {0, reinterpret_cast<std::uintptr_t>(document)};
  return {holder->getSerial(), 0};
}

// The xml prefix is bound everywhere and never declared.
bool isXmlPrefix(const XMLCh* prefix) {
  return XMLString::equals(prefix, XMLUni::fgXMLString);
}

// Reports the bindings in scope at the outermost element once per prefix,
// nearest first; an undeclaration or an unnamespaced name only hides outer
// bindings of its prefix.
void reportInScopeBindings(const DOMNode* element, EventHandler* events) {
  std::set<const XMLCh*, XMLChSort> seen;
  auto offer = [&](const XMLCh* prefix, const XMLCh* uri) {
    // The prefix is recorded before the other two tests, so a binding that is not reported still
    // hides outer ones. With xmlns="u" outside and xmlns="" inside, the inner offer marks the
    // default prefix as seen and reports nothing, and the outer offer then finds it taken.
    if (seen.insert(prefix).second && !isEmpty(uri) && !isXmlPrefix(prefix))
      events->namespaceEvent(nullIfEmpty(prefix), uri);
  };
  for (const DOMNode* e = element; e != nullptr && e->getNodeType() == DOMNode::ELEMENT_NODE; e = Axis::getParent(e)) {
    // The element's own name is offered before its declarations, so its prefix is reported even
    // when the tree carries no xmlns attribute for it. An unprefixed element in no namespace
    // claims the default prefix in the same way.
    offer(e->getPrefix(), e->getNamespaceURI());
    const DOMNamedNodeMap* attributes = e->getAttributes();
    for (XMLSize_t i = 0; attributes != nullptr && i < attributes->getLength(); ++i) {
      const DOMNode* attr = attributes->item(i);
      if (isNamespaceDeclaration(attr)) {
        offer(declaredPrefix(attr), attr->getNodeValue());
      } else if (!isEmpty(attr->getPrefix())) {
        // An unprefixed attribute is in no namespace and binds nothing.
        offer(attr->getPrefix(), attr->getNamespaceURI());
      }
    }
  }
}

// Sends a namespace declaration as a namespace event or not at all, never as an attribute event,
// and any other attribute with its type.
void attributeEvents(const DOMNode* attr, EventHandler* events, bool preserveNS, bool outermost, bool preserveType) {
  if (isNamespaceDeclaration(attr)) {
    const XMLCh* prefix = declaredPrefix(attr);
    // On the outermost element declarations are skipped here because reportInScopeBindings covers
    // them, and sending both would report a prefix twice. Deeper down, xmlns="" goes out with a
    // null URI, which tells the receiver that the default namespace is undeclared.
    if (preserveNS && !outermost && !isXmlPrefix(prefix))
      events->namespaceEvent(prefix, nullIfEmpty(attr->getNodeValue()));
    return;
  }
  // Without preserveType the attribute goes out as xs:untypedAtomic; with it, the stored type
  // replaces both names.
  const XMLCh* typeURI = SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
  const XMLCh* typeName = ATUntypedAtomic::fgDT_UNTYPEDATOMIC;
  if (preserveType) xercesstore::typeUriAndName(attr, typeURI, typeName);
  events->attributeEvent(nullIfEmpty(attr->getPrefix()), nullIfEmpty(attr->getNamespaceURI()), localNameOf(attr),
                         attr->getNodeValue(), typeURI, typeName);
}

// The events that open `node`; true when its children follow.
bool startEvents(const DOMNode* node, EventHandler* events, bool preserveNS, bool outermost, bool preserveType) {
  switch (node->getNodeType()) {
    case DOMNode::ELEMENT_NODE: {
      events->startElementEvent(nullIfEmpty(node->getPrefix()), nullIfEmpty(node->getNamespaceURI()),
                                localNameOf(node));
      // DOM attributes are not children, so the walk in generateEvents never reaches them; they
      // have to go out here, between the element's start and its content.
      const DOMNamedNodeMap* attributes = node->getAttributes();
      for (XMLSize_t i = 0; attributes != nullptr && i < attributes->getLength(); ++i)
        attributeEvents(attributes->item(i), events, preserveNS, outermost, preserveType);
      // Comes after the attributes but before any child, so the bindings still belong to the
      // element just started.
      if (outermost) reportInScopeBindings(node, events);
      return true;
    }
    // Returning false matters here: a DOM attribute keeps its value in text children, and
    // descending would send that value a second time as text.
    case DOMNode::ATTRIBUTE_NODE:
      attributeEvents(node, events, preserveNS, outermost, preserveType);
      return false;
    case DOMNode::TEXT_NODE:
    case DOMNode::CDATA_SECTION_NODE:
      events->textEvent(node->getNodeValue());
      return false;
    case DOMNode::PROCESSING_INSTRUCTION_NODE:
      events->piEvent(static_cast<const DOMProcessingInstruction*>(node)->getTarget(),
                      static_cast<const DOMProcessingInstruction*>(node)->getData());
      return false;
    case DOMNode::COMMENT_NODE:
      events->commentEvent(node->getNodeValue());
      return false;
    case DOMNode::DOCUMENT_NODE: {
      const DOMDocument* document = static_cast<const DOMDocument*>(node);
      events->startDocumentEvent(nullIfEmpty(document->getDocumentURI()), nullIfEmpty(document->getInputEncoding()));
      return true;
    }
    case DOMNode::ENTITY_REFERENCE_NODE:
      // Transparent, as on the axes: its content goes out in its place.
      return true;
    default:
      break;
  }
  if (node->getNodeType() == kNamespaceNode)
    events->namespaceEvent(nullIfEmpty(node->getNodeName()), nullIfEmpty(node->getNamespaceURI()));
  return false;
}

// Called for each node the walk leaves, leaves included. Only documents and elements have a
// closing event; an entity reference ends as silently as it began.
void endEvents(const DOMNode* node, EventHandler* events, bool preserveType) {
  if (node->getNodeType() == DOMNode::DOCUMENT_NODE) {
    events->endDocumentEvent();
    return;
  }
  if (node->getNodeType() != DOMNode::ELEMENT_NODE) return;
  // An element's type travels with its end event, as xs:untyped unless preserveType asks for the
  // stored one.
  const XMLCh* typeURI = SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
  const XMLCh* typeName = DocumentCache::g_szUntyped;
  if (preserveType) xercesstore::typeUriAndName(node, typeURI, typeName);
  events->endElementEvent(nullIfEmpty(node->getPrefix()), nullIfEmpty(node->getNamespaceURI()), localNameOf(node),
                          typeURI, typeName);
}

}  // namespace

XercesNodeImpl::XercesNodeImpl(const DOMNode* node, const XercesDocumentHolder::Ptr& holder)
  : node_(node), holder_(holder) {
  // The other methods use node_ without a null test and rely on this check. The holder, by
  // contrast, may be null, as it is for an application's own DOM.
  if (node_ == nullptr) vantorRaiseInternal(u"XercesNodeImpl: no DOM node to present", __FILE__, __LINE__);
}

XercesNodeImpl::~XercesNodeImpl() = default;

// The new node shares this node's holder, so `node` must belong to the same document; lessThan
// would otherwise order it by the wrong holder.
Node::Ptr XercesNodeImpl::createNode(const DOMNode* node, const DynamicContext*) const {
  return Node::Ptr(new XercesNodeImpl(node, holder_));
}

// Answers two tags: gXerces gives the DOM node and gVantor this object. The null for other names
// is part of the contract, as lessThan, uniqueLessThan and equals read a null for gXerces as "not
// a DOM-store node".
void* XercesNodeImpl::getInterface(const XMLCh* interfaceName) const {
  if (interfaceName == nullptr) return nullptr;
  if (sameTag(interfaceName, XercesConfiguration::gXerces)) return const_cast<DOMNode*>(node_);
  if (sameTag(interfaceName, Item::gVantor)) return const_cast<XercesNodeImpl*>(this);
  return nullptr;
}

const XMLCh* XercesNodeImpl::dmNodeKind() const {
  switch (node_->getNodeType()) {
    case DOMNode::ELEMENT_NODE:
      return element_string;
    case DOMNode::ATTRIBUTE_NODE:
      return attribute_string;
    case DOMNode::TEXT_NODE:
    case DOMNode::CDATA_SECTION_NODE:
      return text_string;
    case DOMNode::PROCESSING_INSTRUCTION_NODE:
      return processing_instruction_string;
    case DOMNode::COMMENT_NODE:
      return comment_string;
    case DOMNode::DOCUMENT_NODE:
      return document_string;
    default:
      break;
  }
  if (node_->getNodeType() == kNamespaceNode) return namespace_string;
  // Reached by kinds the data model does not have, such as an entity reference or a document
  // fragment.
  VANTOR_RAISE(ItemException, u"XercesNodeImpl::dmNodeKind", u"Unknown node type.", nullptr);
}

// Elements and attributes keep namespace and prefix; a processing instruction is named by its
// target and a namespace node by its prefix, both in no namespace. Text, comments, documents and
// the namespace node of the default namespace have no name and give a null pointer.
RefCountPointer<const ATQNameOrDerived> XercesNodeImpl::dmNodeName(const DynamicContext* context) const {
  switch (node_->getNodeType()) {
    case DOMNode::ELEMENT_NODE:
    case DOMNode::ATTRIBUTE_NODE:
      return fastxdm::storedName(node_->getNamespaceURI(), node_->getPrefix(), localNameOf(node_), context);
    case DOMNode::PROCESSING_INSTRUCTION_NODE:
      return fastxdm::storedName(XMLUni::fgZeroLenString, XMLUni::fgZeroLenString, node_->getNodeName(), context);
    default:
      break;
  }
  if (node_->getNodeType() == kNamespaceNode && !isEmpty(node_->getPrefix()))
    return fastxdm::storedName(XMLUni::fgZeroLenString, XMLUni::fgZeroLenString, node_->getPrefix(), context);
  return RefCountPointer<const ATQNameOrDerived>();
}

Node::Ptr XercesNodeImpl::dmParent(const DynamicContext* context) const {
  const DOMNode* parent = Axis::getParent(node_);
  return parent != nullptr ? createNode(parent, context) : Node::Ptr();
}

Node::Ptr XercesNodeImpl::root(const DynamicContext* context) const {
  // DOM's getParentNode is null for an attribute, so the first step goes through Axis::getParent.
  // From there up plain parent links are enough. A node without a parent is its own root and is
  // returned without a new wrapper.
  const DOMNode* top = Axis::getParent(node_);
  if (top == nullptr) return Node::Ptr(this);
  while (const DOMNode* parent = top->getParentNode()) top = parent;
  return createNode(top, context);
}

Result XercesNodeImpl::dmChildren(const DynamicContext* context, const LocationInfo* location) const {
  return getAxisResult(XQStepEnums::CHILD, nullptr, context, location);
}

Result XercesNodeImpl::dmAttributes(const DynamicContext* context, const LocationInfo* location) const {
  return getAxisResult(XQStepEnums::ATTRIBUTE, nullptr, context, location);
}

Result XercesNodeImpl::dmNamespaceNodes(const DynamicContext* context, const LocationInfo* location) const {
  return getAxisResult(XQStepEnums::NAMESPACE, nullptr, context, location);
}

// A null nodeTest means no filtering, which is how dmChildren, dmAttributes and dmNamespaceNodes
// call it. Axes that cannot yield anything for this kind of node return an empty Result without
// building an iterator: attributes and namespaces need an element, children and descendants an
// element or a document.
Result XercesNodeImpl::getAxisResult(XQStepEnums::Axis axis, const NodeTest* nodeTest, const DynamicContext*,
                                     const LocationInfo* location) const {
  const int type = node_->getNodeType();
  const bool element = type == DOMNode::ELEMENT_NODE;
  const bool container = element || type == DOMNode::DOCUMENT_NODE;
  const Node::Ptr self(this);
  switch (axis) {
    case XQStepEnums::ANCESTOR:
      return Result(new AncestorAxis(location, node_, self, nodeTest, this));
    case XQStepEnums::ANCESTOR_OR_SELF:
      return Result(new AncestorOrSelfAxis(location, node_, self, nodeTest, this));
    case XQStepEnums::ATTRIBUTE:
      if (!element) return Result();
      return Result(new AttributeAxis(location, node_, self, nodeTest, this));
    case XQStepEnums::CHILD:
      if (!container) return Result();
      return Result(new ChildAxis(location, node_, self, nodeTest, this));
    case XQStepEnums::DESCENDANT:
      if (!container) return Result();
      return Result(new DescendantAxis(location, node_, self, nodeTest, this));
    case XQStepEnums::DESCENDANT_OR_SELF:
      return Result(new DescendantOrSelfAxis(location, node_, self, nodeTest, this));
    case XQStepEnums::FOLLOWING:
      return Result(new FollowingAxis(location, node_, self, nodeTest, this));
    case XQStepEnums::FOLLOWING_SIBLING:
      return Result(new FollowingSiblingAxis(location, node_, self, nodeTest, this));
    case XQStepEnums::NAMESPACE:
      if (!element) return Result();
      return Result(new NamespaceAxis(location, node_, self, nodeTest, this));
    case XQStepEnums::PARENT:
      return Result(new ParentAxis(location, node_, self, nodeTest, this));
    case XQStepEnums::PRECEDING:
      return Result(new PrecedingAxis(location, node_, self, nodeTest, this));
    case XQStepEnums::PRECEDING_SIBLING:
      return Result(new PrecedingSiblingAxis(location, node_, self, nodeTest, this));
    // At most one item, so no iterator is needed: the node itself, passed through the test if
    // there is one.
    case XQStepEnums::SELF:
      if (nodeTest == nullptr) return Result(Item::Ptr(self));
      return nodeTest->filterResult(Result(Item::Ptr(self)), location);
  }
  VANTOR_UNREACHABLE(u"XercesNodeImpl::getAxisResult: unknown axis");
}

// Empty for other kinds of node and for a document without a URI. Unlike dmBaseURI, it does not
// fall back to the static base URI.
Sequence XercesNodeImpl::dmDocumentURI(const DynamicContext* context) const {
  XPath2MemoryManager* mm = context->getMemoryManager();
  if (node_->getNodeType() != DOMNode::DOCUMENT_NODE) return Sequence(mm);
  const XMLCh* uri = static_cast<const DOMDocument*>(node_)->getDocumentURI();
  if (isEmpty(uri)) return Sequence(mm);
  return Sequence(Item::Ptr(context->getItemFactory()->createAnyURI(uri, context)), mm);
}

Sequence XercesNodeImpl::dmBaseURI(const DynamicContext* context) const {
  XPath2MemoryManager* mm = context->getMemoryManager();
  const DOMNode* node = node_;
  switch (node->getNodeType()) {
    case DOMNode::DOCUMENT_NODE:
    case DOMNode::ELEMENT_NODE:
      break;
    case DOMNode::ATTRIBUTE_NODE:
    case DOMNode::TEXT_NODE:
    case DOMNode::CDATA_SECTION_NODE:
    case DOMNode::PROCESSING_INSTRUCTION_NODE:
    case DOMNode::COMMENT_NODE:
      // These kinds have no base of their own and take their parent's, so an xml:base on an
      // element also governs its attributes and text. Detached, they have no base URI at all.
      node = Axis::getParent(node);
      if (node == nullptr) return Sequence(mm);
      break;
    default:
      return Sequence(mm);
  }
  const XMLCh* base =
      node->getNodeType() == DOMNode::DOCUMENT_NODE ? documentBase(node, context) : elementBase(node, context);
  if (isEmpty(base)) return Sequence(mm);
  return Sequence(Item::Ptr(context->getItemFactory()->createAnyURI(base, context)), mm);
}

// Tests run from cheap to costly: another store, the same node, different holders, different
// documents, and only then positions within one tree. Each step relies on the earlier ones having
// ruled their case out.
bool XercesNodeImpl::lessThan(const Node::Ptr& other, const DynamicContext*) const {
  const auto* theirs = static_cast<const DOMNode*>(other->getInterface(XercesConfiguration::gXerces));
  // Nodes of different stores are ordered by the rank of their store, so all DOM nodes sort to one
  // side of the nodes of any other rank.
  if (theirs == nullptr) return nodestore::DOM < nodestore::rankOf(other.get());
  if (theirs == node_) return false;
  // The cast from void* holds because a node that answers gXerces is a XercesNodeImpl, and
  // getInterface gives out exactly that pointer type for gVantor.
  const auto* node = static_cast<const XercesNodeImpl*>(other->getInterface(Item::gVantor));
  const XercesDocumentHolder* mine = holder_.get();
  const XercesDocumentHolder* their = node->holder_.get();
  // A holder holds one document, so two holders tell two documents apart
  // without asking the DOM.
  if (mine != nullptr && their != nullptr && mine != their) return mine->getSerial() < their->getSerial();
  // If both holders are set they are the same one by now, hence the same document. Only with a
  // holder missing must the documents themselves be compared.
  if (mine == nullptr || their == nullptr) {
    const DOMNode* myDocument = documentOf(node_);
    const DOMNode* theirDocument = documentOf(theirs);
    if (myDocument != theirDocument) return documentKey(mine, myDocument) < documentKey(their, theirDocument);
  }
  // Either node's holder serves, so both orders of a comparison take one
  // way; an application's DOM has no holder to keep positions in.
  const XercesDocumentHolder* holder = mine != nullptr ? mine : their;
  if (holder != nullptr) {
    // The holder may have no order to offer; the comparison then falls through to the DOM's own.
    if (XercesDocumentOrder* order = holder->getOrder()) return order->before(node_, theirs);
  }
  // The result is a set of bits describing where `theirs` lies, so it is masked rather than
  // compared. For a descendant of this node it is 16 + 4 = 20, contained by and following, and 20
  // & 4 is not zero: this node comes first.
  return (node_->compareDocumentPosition(theirs) & DOMNode::DOCUMENT_POSITION_FOLLOWING) != 0;
}

// Orders by address, not by document position: enough to recognise duplicates, useless for sorting
// results. Two wrappers of one DOM node are equivalent under it, and std::less keeps the order
// total for unrelated pointers.
bool XercesNodeImpl::uniqueLessThan(const Node::Ptr& other, const DynamicContext*) const {
  const auto* theirs = static_cast<const DOMNode*>(other->getInterface(XercesConfiguration::gXerces));
  if (theirs == nullptr) return nodestore::DOM < nodestore::rankOf(other.get());
  return std::less<const DOMNode*>()(node_, theirs);
}

// Compares the DOM nodes, not the wrappers, since createNode makes a new wrapper on each call.
bool XercesNodeImpl::equals(const Node::Ptr& other) const {
  const auto* theirs = static_cast<const DOMNode*>(other->getInterface(XercesConfiguration::gXerces));
  return theirs != nullptr && node_->isSameNode(theirs);
}

void XercesNodeImpl::generateEvents(EventHandler* events, const DynamicContext*, bool preserveNS,
                                    bool preserveType) const {
  generateEvents(node_, events, preserveNS, preserveType);
}

// Walks the subtree with a loop instead of recursion, so depth costs no stack. For an element a
// holding an empty b and then text t, the order is start a, start b, end b, text t, end a.
void XercesNodeImpl::generateEvents(const DOMNode* node, EventHandler* events, bool preserveNamespaces,
                                    bool preserveType) {
  const DOMNode* current = node;
  for (;;) {
    // The starting node counts as outermost only when namespaces are preserved; otherwise its
    // in-scope bindings are not reported either.
    if (startEvents(current, events, preserveNamespaces, preserveNamespaces && current == node, preserveType)) {
      if (const DOMNode* child = current->getFirstChild()) {
        current = child;
        continue;
      }
    }
    // Closes the current node, then goes on to its next sibling or, after a last child, climbs and
    // closes the parent too.
    for (;;) {
      endEvents(current, events, preserveType);
      // Must come before the sibling step: the starting node may have siblings of its own, which
      // are not part of the stream.
      if (current == node) return;
      if (const DOMNode* sibling = current->getNextSibling()) {
        current = sibling;
        break;
      }
      // Cannot become null: `current` lies strictly below `node` here, so the climb meets `node`
      // first.
      current = current->getParentNode();
    }
  }
}

const XMLCh* XercesNodeImpl::asString(const DynamicContext* context) const {
  // Serialises with namespaces and types preserved, so bindings inherited from outside the node
  // are part of the text.
  return storesupport::serialise([this](EventHandler* events) { generateEvents(node_, events, true, true); }, context);
}

void XercesNodeImpl::getTypeUriAndName(const XMLCh*& uri, const XMLCh*& name) const {
  xercesstore::typeUriAndName(node_, uri, name);
}

void XercesNodeImpl::getMemberTypeUriAndName(const XMLCh*& uri, const XMLCh*& name) const {
  xercesstore::memberTypeUriAndName(node_, uri, name);
}

void XercesNodeImpl::typeUriAndName(const DOMNode* node, const XMLCh*& uri, const XMLCh*& name) {
  xercesstore::typeUriAndName(node, uri, name);
}

// Type URI and name are looked up together and one is dropped. The locals start unset, so the
// lookup has to assign both for every kind of node.
const XMLCh* XercesNodeImpl::getTypeURI() const {
  const XMLCh* uri;
  const XMLCh* name;
  getTypeUriAndName(uri, name);
  return uri;
}

const XMLCh* XercesNodeImpl::getTypeName() const {
  const XMLCh* uri;
  const XMLCh* name;
  getTypeUriAndName(uri, name);
  return name;
}

bool XercesNodeImpl::hasInstanceOfType(const XMLCh* typeURI, const XMLCh* typeName,
                                       const DynamicContext* context) const {
  const XMLCh* uri;
  const XMLCh* name;
  getTypeUriAndName(uri, name);
  // The node's own type goes first and the type asked about second; swapping the pairs would ask
  // whether the requested type derives from the node's.
  return context->isTypeOrDerivedFromType(uri, name, typeURI, typeName);
}

// Only elements, attributes and text have a type name; other kinds give a null pointer. The name
// is stored without a prefix.
RefCountPointer<const ATQNameOrDerived> XercesNodeImpl::dmTypeName(const DynamicContext* context) const {
  switch (node_->getNodeType()) {
    case DOMNode::ELEMENT_NODE:
    case DOMNode::ATTRIBUTE_NODE:
    case DOMNode::TEXT_NODE:
    case DOMNode::CDATA_SECTION_NODE: {
      const XMLCh* uri;
      const XMLCh* name;
      getTypeUriAndName(uri, name);
      return fastxdm::storedName(uri, XMLUni::fgZeroLenString, name, context);
    }
    default:
      return RefCountPointer<const ATQNameOrDerived>();
  }
}

RefCountPointer<const ATBooleanOrDerived> XercesNodeImpl::dmNilled(const DynamicContext* context) const {
  // Only elements can be nilled, so other kinds give a null pointer rather than false.
  if (node_->getNodeType() != DOMNode::ELEMENT_NODE) return RefCountPointer<const ATBooleanOrDerived>();
  return context->getItemFactory()->createBoolean(xercesstore::isNilled(node_), context);
}

RefCountPointer<const ATBooleanOrDerived> XercesNodeImpl::dmIsId(const DynamicContext* context) const {
  return context->getItemFactory()->createBoolean(xercesstore::isId(node_, context), context);
}

RefCountPointer<const ATBooleanOrDerived> XercesNodeImpl::dmIsIdRefs(const DynamicContext* context) const {
  return context->getItemFactory()->createBoolean(xercesstore::isIdRefs(node_, context), context);
}

const XMLCh* XercesNodeImpl::dmStringValue(const DynamicContext* context) const {
  return xercesstore::stringValue(node_, context);
}

Sequence XercesNodeImpl::dmTypedValue(const DynamicContext* context) const {
  return xercesstore::typedValue(node_, context);
}

const XMLCh* XercesNodeImpl::untypedValueText(const DynamicContext*) const {
  return xercesstore::untypedAttributeText(node_);
}
