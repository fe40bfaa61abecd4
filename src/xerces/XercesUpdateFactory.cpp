// Pending updates applied to DOM trees: the changes, the type removal that
// marks trees for revalidation, the deletions and the write-back.
#include <vantor/xerces/XercesUpdateFactory.hpp>

#include "RevalidationEventHandler.hpp"

#include <vantor/ast/ValidateArgumentCheckFilter.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/MessageListener.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/schema/DocumentCache.hpp>
#include <vantor/schema/SchemaValidatorFilter.hpp>
#include <vantor/update/PendingUpdate.hpp>
#include <vantor/xerces/XercesNodeImpl.hpp>
#include <vantor/xerces/XercesSequenceBuilder.hpp>
#include <vantor/xerces/XercesURIResolver.hpp>

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMProcessingInstruction.hpp>
#include <xercesc/dom/DOMText.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <set>
#include <string>

// Applies pending updates to DOM trees in two stages. Inserts, replacements and renames change the
// tree at once, while nodes to delete are only collected in deletionSet_, so they can still serve
// as insertion points. Along the way changedParents_ gathers parents whose texts may need merging,
// revalidationSet_ the roots of trees that lost types, and putSet_ the documents to store.
// completeUpdate then works these sets off. Attributes pushed off their element in the meantime
// are traced back to it through formerOwners_.
XERCES_CPP_NAMESPACE_USE

namespace {

bool isEmpty(const XMLCh* text) {
  return text == nullptr || *text == 0;
}

// Building a std::u16string from a null pointer is undefined, so DOM getters that may return null
// pass through here.
const XMLCh* orEmpty(const XMLCh* text) {
  return text == nullptr ? u"" : text;
}

DOMNode* domNode(const Node::Ptr& node, const LocationInfo* location) {
  const auto* handle = static_cast<const XercesNodeImpl*>(node->getInterface(Item::gVantor));
  // Null marks a node of another store, whose memory must not be read as a DOM handle.
  if (handle == nullptr)
    VANTOR_RAISE(ASTException, u"XercesUpdateFactory::domNode",
                 u"The node to update or insert does not belong to the DOM node store [err:VANTOR]", location);
  // The store's nodes are read-only views; the update is the one writer.
  return const_cast<DOMNode*>(handle->getDOMNode());
}

DOMNode* targetOf(const PendingUpdate& update) {
  return domNode(update.getTarget(), &update);
}

// An update without a value reads as the empty string; items after the first are ignored.
const XMLCh* firstString(const PendingUpdate& update, const DynamicContext* context) {
  const Sequence& value = update.getValue();
  return value.isEmpty() ? u"" : value.first()->asString(context);
}

bool isText(const DOMNode* node) {
  const short type = node->getNodeType();
  return type == DOMNode::TEXT_NODE || type == DOMNode::CDATA_SECTION_NODE;
}

bool isUntypedElement(const DOMNode* node) {
  // A missing parent or a document counts as untyped, so content inserted directly under a
  // document loses its annotations in contentCopies.
  if (node == nullptr || node->getNodeType() != DOMNode::ELEMENT_NODE) return true;
  const XMLCh* uri = nullptr;
  const XMLCh* name = nullptr;
  XercesNodeImpl::typeUriAndName(node, uri, name);
  return XMLString::equals(uri, SchemaSymbols::fgURI_SCHEMAFORSCHEMA) && XMLString::equals(name, u"untyped");
}

/// Drops every annotation of `copy`'s tree: names pooled in another
/// document must not outlive it.
void clearTypes(DOMNode* copy) {
  if (copy->getNodeType() == DOMNode::ATTRIBUTE_NODE) {
    XercesSequenceBuilder::setAttributeTypeInfo(static_cast<DOMAttr*>(copy), nullptr, nullptr);
    return;
  }
  if (copy->getNodeType() != DOMNode::ELEMENT_NODE) return;
  XercesSequenceBuilder::setElementTypeInfo(static_cast<DOMElement*>(copy), nullptr, nullptr);
  DOMNamedNodeMap* attributes = copy->getAttributes();
  for (XMLSize_t i = 0; i < attributes->getLength(); ++i) clearTypes(attributes->item(i));
  for (DOMNode* child = copy->getFirstChild(); child != nullptr; child = child->getNextSibling()) clearTypes(child);
}

// An attribute has no parent node in the DOM, so the climb starts from its owner element. A
// detached node is its own topmost.
DOMNode* topmost(DOMNode* node) {
  for (;;) {
    DOMNode* parent = node->getNodeType() == DOMNode::ATTRIBUTE_NODE ? static_cast<DOMAttr*>(node)->getOwnerElement()
                                                                       : node->getParentNode();
    if (parent == nullptr) return node;
    node = parent;
  }
}

[[noreturn]] void raiseDOMError(const DOMException& e, const LocationInfo* location) {
  const std::u16string reason = std::u16string(u"The update could not be applied: ") + orEmpty(e.getMessage()) +
                                u" [err:XUDY0021]";
  VANTOR_RAISE(ASTException, u"XercesUpdateFactory::apply", reason.c_str(), location);
}

/// Runs one change to the DOM, turning the DOM's refusals into query errors at the primitive.
template <typename Change>
void applying(const PendingUpdate& update, Change change) {
  // Only DOM errors are translated; a query error raised inside the change passes through
  // unaltered.
  try {
    change();
  } catch (const DOMException& e) {
    raiseDOMError(e, &update);
  }
}

// Points at the earlier of two clashing expressions, while the error that follows carries the
// position of the later one. Without a listener nothing is reported.
void warnAt(const DynamicContext* context, const LocationInfo* earlier) {
  MessageListener* listener = context->getMessageListener();
  if (listener != nullptr) listener->warning(u"In the context of this expression", earlier);
}

std::u16string quoted(const XMLCh* text) {
  return u"\"" + std::u16string(orEmpty(text)) + u"\"";
}

}  // namespace

DOMNode* importNodeFix(DOMDocument* document, DOMNode* node, bool deep) {
  DOMNode* copy = document->importNode(node, deep);
  const short type = node->getNodeType();
  // The prefix is set again on the top node only, and only where there is a namespace: the DOM
  // refuses a prefix on a node without one.
  if ((type == DOMNode::ELEMENT_NODE || type == DOMNode::ATTRIBUTE_NODE) && !isEmpty(node->getNamespaceURI()) &&
      !isEmpty(node->getPrefix()))
    copy->setPrefix(node->getPrefix());
  return copy;
}

// Entries with a URI are ordered by the URI alone, so two nodes under the same URI count as
// duplicates and the set's insert exposes the clash. Entries without one sort first and are told
// apart by node identity.
bool XercesUpdateFactory::PutItem::operator<(const PutItem& other) const {
  const bool mine = !isEmpty(uri);
  const bool theirs = !isEmpty(other.uri);
  if (mine && theirs) return XMLString::compareString(uri, other.uri) < 0;
  if (mine != theirs) return theirs;
  return node->uniqueLessThan(other.node, context);
}

XercesUpdateFactory::XercesUpdateFactory() = default;

XercesUpdateFactory::~XercesUpdateFactory() = default;

// Marks that a node's content no longer vouches for its type. The type goes from the node and its
// typed ancestors, and the root of the tree is noted for revalidation.
void XercesUpdateFactory::removeType(DOMNode* node) {
  DOMNode* element = node;
  if (node->getNodeType() == DOMNode::ATTRIBUTE_NODE) {
    // The attribute loses its type even when its owner is untyped and the method returns early
    // below.
    XercesSequenceBuilder::setAttributeTypeInfo(static_cast<DOMAttr*>(node), SchemaSymbols::fgURI_SCHEMAFORSCHEMA,
                                                u"untypedAtomic");
    element = static_cast<DOMAttr*>(node)->getOwnerElement();
    // A detached attribute has no ancestors whose types could be affected.
    if (element == nullptr) return;
  } else if (node->getNodeType() != DOMNode::ELEMENT_NODE) {
    return;
  }
  // A change inside an untyped element removes no type. Strict
  // revalidation still checks the tree; lax revalidation leaves it alone,
  // so nodes inserted into an untyped element stay untyped
  // (upd:setToUntyped) rather than being typed by a declaration lax
  // validation finds for them.
  if (isUntypedElement(element) && valMode_ != DocumentCacheEnums::VALIDATION_STRICT) return;
  // Ancestors were validated with the old content inside them, so they lose their types as well: a
  // change to a typed item in a typed order sets both to xs:anyType. The climb ends at the first
  // untyped element or at the document.
  for (DOMNode* at = element; at != nullptr && at->getNodeType() == DOMNode::ELEMENT_NODE; at = at->getParentNode()) {
    if (isUntypedElement(at)) break;
    XercesSequenceBuilder::setElementTypeInfo(static_cast<DOMElement*>(at), SchemaSymbols::fgURI_SCHEMAFORSCHEMA,
                                              SchemaSymbols::fgATTVAL_ANYTYPE);
  }
  // The set holds roots, so many changes within one tree lead to a single revalidation.
  revalidationSet_.insert(topmost(element));
}

// Walks copy and source in step and therefore needs trees of the same shape, as a deep import
// gives.
void XercesUpdateFactory::setTypes(DOMNode* copy, const DOMNode* source) {
  const short type = copy->getNodeType();
  if (type != DOMNode::ELEMENT_NODE && type != DOMNode::ATTRIBUTE_NODE) return;
  const XMLCh* uri = nullptr;
  const XMLCh* name = nullptr;
  XercesNodeImpl::typeUriAndName(source, uri, name);
  if (type == DOMNode::ATTRIBUTE_NODE) {
    XercesSequenceBuilder::setAttributeTypeInfo(static_cast<DOMAttr*>(copy), uri, name);
    return;
  }
  XercesSequenceBuilder::setElementTypeInfo(static_cast<DOMElement*>(copy), uri, name);
  DOMNamedNodeMap* attributes = copy->getAttributes();
  const DOMNamedNodeMap* sourceAttributes = source->getAttributes();
  for (XMLSize_t i = 0; i < attributes->getLength(); ++i) {
    DOMNode* attribute = attributes->item(i);
    const XMLCh* localName = attribute->getLocalName();
    // Attributes are paired by name, as their position in the two maps need not agree. Attributes
    // made without namespace support have no local name, so the node name stands in.
    const DOMNode* match =
        sourceAttributes->getNamedItemNS(attribute->getNamespaceURI(), localName != nullptr ? localName : attribute->getNodeName());
    // An attribute without a counterpart, such as a default supplied by the receiving document's
    // DTD, has no annotation to take over.
    if (match != nullptr) setTypes(attribute, match);
    else clearTypes(attribute);
  }
  const DOMNode* from = source->getFirstChild();
  for (DOMNode* child = copy->getFirstChild(); child != nullptr && from != nullptr;
       child = child->getNextSibling(), from = from->getNextSibling())
    setTypes(child, from);
}

std::vector<DOMNode*> XercesUpdateFactory::contentCopies(const PendingUpdate& update, DOMDocument* document,
                                                         const DOMNode* receiver) const {
  // The receiver decides for the whole insertion: a typed element keeps the annotations of the
  // content, an untyped one or a document strips them.
  const bool typed = !isUntypedElement(receiver);
  std::vector<DOMNode*> copies;
  for (const Item::Ptr& item : update.getValue()) {
    DOMNode* source = domNode(Node::Ptr(static_cast<const Node*>(item.get())), &update);
    // Works on copies, so the source tree stays as it is and one source can be inserted in several
    // places.
    DOMNode* copy = importNodeFix(document, source, /*deep=*/true);
    if (typed) setTypes(copy, source);
    else clearTypes(copy);
    copies.push_back(copy);
  }
  return copies;
}

namespace {

DOMDocument* receivingDocument(DOMNode* node) {
  // getOwnerDocument is null for a document node, which has to stand for itself.
  return node->getNodeType() == DOMNode::DOCUMENT_NODE ? static_cast<DOMDocument*>(node) : node->getOwnerDocument();
}

bool isNamespaceDeclaration(const DOMNode* attribute) {
  return XMLString::equals(attribute->getNamespaceURI(), XMLUni::fgXMLNSURIName);
}

/// The prefix an attribute declares: empty for the default namespace.
std::u16string declaredPrefix(const DOMNode* attribute) {
  // xmlns="u" has no prefix and gives the empty string; xmlns:p="u" has the prefix xmlns and the
  // local name p, which gives p.
  return isEmpty(attribute->getPrefix()) ? std::u16string() : std::u16string(orEmpty(attribute->getLocalName()));
}

/// The prefixes `element` binds itself: by declaration, by its name and by
/// the names of its attributes.
std::set<std::u16string> ownPrefixes(const DOMNode* element) {
  // An unprefixed element enters the empty prefix here, so it counts as binding the default
  // namespace even when it is in none.
  std::set<std::u16string> own{orEmpty(element->getPrefix())};
  const DOMNamedNodeMap* attributes = element->getAttributes();
  for (XMLSize_t i = 0; i < attributes->getLength(); ++i) {
    const DOMNode* attribute = attributes->item(i);
    if (isNamespaceDeclaration(attribute)) own.insert(declaredPrefix(attribute));
    else if (!isEmpty(attribute->getPrefix())) own.insert(attribute->getPrefix());
  }
  return own;
}

/// Calls `offer(prefix, uri)` for the bindings in scope at `element`,
/// nearest first (a prefix may come again from further out).
template <typename Offer>
void forEachBinding(const DOMNode* element, Offer offer) {
  for (const DOMNode* e = element; e != nullptr && e->getNodeType() == DOMNode::ELEMENT_NODE; e = e->getParentNode()) {
    // Names count as bindings along with declarations, because a tree may use a prefix without an
    // xmlns attribute for it. An undeclaration is offered too, with an empty URI.
    offer(std::u16string(orEmpty(e->getPrefix())), e->getNamespaceURI());
    const DOMNamedNodeMap* attributes = e->getAttributes();
    for (XMLSize_t i = 0; i < attributes->getLength(); ++i) {
      const DOMNode* attribute = attributes->item(i);
      if (isNamespaceDeclaration(attribute)) offer(declaredPrefix(attribute), attribute->getNodeValue());
      else if (!isEmpty(attribute->getPrefix())) offer(std::u16string(attribute->getPrefix()), attribute->getNamespaceURI());
    }
  }
}

/// The URI `prefix` is bound to at `element`, empty when unbound.
std::u16string boundURI(const DOMNode* element, const std::u16string& prefix) {
  std::u16string found;
  bool seen = false;
  forEachBinding(element, [&](const std::u16string& p, const XMLCh* uri) {
    // The nearest binding wins even if its URI is empty, which is why `seen` is kept apart from
    // `found`. With p undeclared on the element and bound to urn:a further out, the answer is
    // empty.
    if (seen || p != prefix) return;
    seen = true;
    found = orEmpty(uri);
  });
  return found;
}

void undeclare(DOMElement* element, const std::u16string& prefix) {
  const std::u16string name = prefix.empty() ? std::u16string(XMLUni::fgXMLNSString)
                                             : std::u16string(XMLUni::fgXMLNSString) + u":" + prefix;
  element->setAttributeNS(XMLUni::fgXMLNSURIName, name.c_str(), u"");
}

/// An inserted element that does not inherit keeps only its own bindings:
/// every other binding in scope at its new parent is undeclared on it (XML
/// 1.1 undeclarations, which its descendants inherit in turn).
void undeclareInherited(DOMElement* copy, const DOMNode* parent) {
  // If the parent binds p and a default namespace, a copy named q:x owns only q and gets both
  // undeclared; an unprefixed copy owns the empty prefix and gets only p undeclared.
  const std::set<std::u16string> own = ownPrefixes(copy);
  std::set<std::u16string> seen;
  forEachBinding(parent, [&](const std::u16string& prefix, const XMLCh* uri) {
    // The prefix is noted before the URI is tested, so an undeclaration close by hides a binding
    // further out. The xml prefix is left out, as it cannot be undeclared.
    if (seen.insert(prefix).second && !isEmpty(uri) && own.count(prefix) == 0 && prefix != XMLUni::fgXMLString)
      undeclare(copy, prefix);
  });
}

/// A binding an update adds to `element` stays its own: children that do
/// not bind the prefix themselves undeclare it. A prefixed binding reaches
/// the children with copy-namespaces preserve, inherit; a new default
/// namespace never does.
void keepBindingFromChildren(DOMNode* element, const std::u16string& prefix) {
  // Direct children are enough: what lies deeper inherits the undeclaration from them.
  for (DOMNode* child = element->getFirstChild(); child != nullptr; child = child->getNextSibling())
    if (child->getNodeType() == DOMNode::ELEMENT_NODE && ownPrefixes(child).count(prefix) == 0)
      undeclare(static_cast<DOMElement*>(child), prefix);
}

/// Inserted nodes take on the bindings of their new parent only with
/// copy-namespaces preserve, inherit.
bool inheritsFromParent(const DynamicContext* context) {
  return context->getPreserveNamespaces() && context->getInheritNamespaces();
}

}  // namespace

// Shared by the inserting and node-replacing primitives. `parent` must not be null; a null
// `before` appends.
void XercesUpdateFactory::insertContent(const PendingUpdate& update, DOMNode* parent, DOMNode* before,
                                        bool alwaysRemoveType, const DynamicContext* context) {
  applying(update, [&] {
    bool elementOrText = false;
    const bool undeclare = !inheritsFromParent(context) && parent->getNodeType() == DOMNode::ELEMENT_NODE;
    // The copies are complete before the first one is inserted, so an element inserted into itself
    // is copied in its former state.
    for (DOMNode* copy : contentCopies(update, receivingDocument(parent), parent)) {
      elementOrText = elementOrText || copy->getNodeType() == DOMNode::ELEMENT_NODE || isText(copy);
      if (undeclare && copy->getNodeType() == DOMNode::ELEMENT_NODE)
        undeclareInherited(static_cast<DOMElement*>(copy), parent);
      // Each copy goes in front of the same sibling, which keeps them in the order of the update's
      // value.
      parent->insertBefore(copy, before);
    }
    changedParents_.insert(parent);
    // Comments and processing instructions alone do not affect validity, so the parent keeps its
    // type unless the caller insists.
    if (alwaysRemoveType || elementOrText) removeType(parent);
  });
}

namespace {

/// The binding a namespaced attribute brings to `element`, when new, stays
/// the element's own.
void keepNewBindingFromChildren(DOMNode* element, const DOMNode* attribute) {
  if (isEmpty(attribute->getPrefix())) return;
  const std::u16string prefix(attribute->getPrefix());
  // Has to run before the attribute is attached: boundURI also reads attribute names, and would
  // then find the new binding already there.
  if (boundURI(element, prefix) != orEmpty(attribute->getNamespaceURI())) keepBindingFromChildren(element, prefix);
}

}  // namespace

void XercesUpdateFactory::insertAttributes(const PendingUpdate& update, DOMNode* element,
                                           const DynamicContext* context) {
  applying(update, [&] {
    for (DOMNode* copy : contentCopies(update, element->getOwnerDocument(), element)) {
      if (!inheritsFromParent(context)) keepNewBindingFromChildren(element, copy);
      // The attribute it displaces is one the list replaces or deletes later.
      if (DOMAttr* displaced = static_cast<DOMElement*>(element)->setAttributeNode(static_cast<DOMAttr*>(copy)))
        formerOwners_[displaced] = static_cast<DOMElement*>(element);
    }
    removeType(element);
  });
}

DOMElement* XercesUpdateFactory::ownerOf(DOMNode* attribute) const {
  // The live owner takes precedence; the record matters only while the attribute is off its
  // element. Null means neither is known.
  if (DOMElement* owner = static_cast<DOMAttr*>(attribute)->getOwnerElement()) return owner;
  const auto found = formerOwners_.find(attribute);
  return found == formerOwners_.end() ? nullptr : found->second;
}

void XercesUpdateFactory::applyPut(const PendingUpdate& update, DynamicContext* context) {
  // The URI is pooled because putSet_ is read again in writeDocuments, after all the primitives
  // have run.
  const PutItem item{context->getMemoryManager()->getPooledString(firstString(update, context)), update.getTarget(),
                     &update, context};
  const auto inserted = putSet_.insert(item);
  // A second put to one URI is an error even for the same node, whereas addToPutSet accepts the
  // same root again.
  if (inserted.second) return;
  warnAt(context, inserted.first->location);
  const std::u16string reason = u"fn:put() called with the URI " + quoted(item.uri) + u" twice. [err:XUDY0031]";
  VANTOR_RAISE(ASTException, u"XercesUpdateFactory::applyPut", reason.c_str(), &update);
}

void XercesUpdateFactory::addToPutSet(const Node::Ptr& node, const LocationInfo* location, DynamicContext* context) {
  // What gets stored is the whole tree, so the entry holds its root and not the node that was
  // changed.
  const Node::Ptr root = node->root(context);
  const Sequence uris = root->dmDocumentURI(context);
  const XMLCh* uri =
      uris.isEmpty() ? nullptr : context->getMemoryManager()->getPooledString(uris.first()->asString(context));
  const PutItem item{uri, root, location, context};
  const auto inserted = putSet_.insert(item);
  // Several updates to one document meet here and are fine; only a different root under the same
  // URI is a conflict.
  if (inserted.second || inserted.first->node->equals(root)) return;
  warnAt(context, inserted.first->location);
  const std::u16string reason = u"Document writing conflict for URI " + quoted(uri);
  VANTOR_RAISE(ASTException, u"XercesUpdateFactory::addToPutSet", reason.c_str(), location);
}

void XercesUpdateFactory::applyInsertInto(const PendingUpdate& update, DynamicContext* context) {
  insertContent(update, targetOf(update), nullptr, /*alwaysRemoveType=*/false, context);
  addToPutSet(update.getTarget(), &update, context);
}

void XercesUpdateFactory::applyInsertAsLast(const PendingUpdate& update, DynamicContext* context) {
  // Plain insertion already appends, so both primitives share one route.
  applyInsertInto(update, context);
}

void XercesUpdateFactory::applyInsertAsFirst(const PendingUpdate& update, DynamicContext* context) {
  DOMNode* target = targetOf(update);
  // An empty target has no first child, and the null then simply appends.
  insertContent(update, target, target->getFirstChild(), /*alwaysRemoveType=*/false, context);
  addToPutSet(update.getTarget(), &update, context);
}

void XercesUpdateFactory::applyInsertBefore(const PendingUpdate& update, DynamicContext* context) {
  DOMNode* target = targetOf(update);
  insertContent(update, target->getParentNode(), target, /*alwaysRemoveType=*/false, context);
  addToPutSet(update.getTarget(), &update, context);
}

void XercesUpdateFactory::applyInsertAfter(const PendingUpdate& update, DynamicContext* context) {
  DOMNode* target = targetOf(update);
  // For a last child the next sibling is null, which appends after the target.
  insertContent(update, target->getParentNode(), target->getNextSibling(), /*alwaysRemoveType=*/false, context);
  addToPutSet(update.getTarget(), &update, context);
}

void XercesUpdateFactory::applyInsertAttributes(const PendingUpdate& update, DynamicContext* context) {
  insertAttributes(update, targetOf(update), context);
  addToPutSet(update.getTarget(), &update, context);
}

void XercesUpdateFactory::applyReplaceValue(const PendingUpdate& update, DynamicContext* context) {
  DOMNode* target = targetOf(update);
  applying(update, [&] {
    target->setNodeValue(firstString(update, context));
    if (target->getNodeType() == DOMNode::ATTRIBUTE_NODE) {
      // Changing the value of a comment or processing instruction reaches neither branch, as it
      // affects no type.
      removeType(target);
    } else if (isText(target) && target->getParentNode() != nullptr) {
      // An emptied text node goes with the merging of texts.
      changedParents_.insert(target->getParentNode());
      removeType(target->getParentNode());
    }
  });
  addToPutSet(update.getTarget(), &update, context);
}

void XercesUpdateFactory::applyRename(const PendingUpdate& update, DynamicContext* context) {
  DOMNode* target = targetOf(update);
  const auto* name = static_cast<const ATQNameOrDerived*>(update.getValue().first().get());
  Node::Ptr changed = update.getTarget();
  applying(update, [&] {
    if (target->getNodeType() == DOMNode::PROCESSING_INSTRUCTION_NODE) {
      // The DOM renames only elements and attributes, so a processing instruction is replaced by a
      // new one with the same data.
      DOMNode* pi = target->getOwnerDocument()->createProcessingInstruction(name->getName(), target->getNodeValue());
      if (DOMNode* parent = target->getParentNode()) {
        parent->replaceChild(pi, target);
        // The old node has left the tree; the root lookup in addToPutSet needs a handle on its
        // replacement.
        changed = static_cast<const XercesNodeImpl*>(update.getTarget()->getInterface(Item::gVantor))
                      ->createNode(pi, context);
      }
      return;
    }
    // Same-named attributes may swap places within one list: the one a
    // rename displaces waits off its element for its own rename or removal.
    DOMElement* reattachTo = nullptr;
    if (target->getNodeType() == DOMNode::ATTRIBUTE_NODE) {
      DOMElement* owner = ownerOf(target);
      // To swap a and b, renaming a to b first takes the old b off and records its owner. The
      // rename of b then finds that owner through ownerOf and is attached again as a.
      DOMAttr* displaced = owner != nullptr ? owner->getAttributeNodeNS(name->getURI(), name->getName()) : nullptr;
      if (displaced != nullptr && displaced != target) {
        owner->removeAttributeNode(displaced);
        formerOwners_[displaced] = owner;
      }
      if (static_cast<DOMAttr*>(target)->getOwnerElement() == nullptr) reattachTo = owner;
    }
    const std::u16string prefix(orEmpty(name->getPrefix()));
    // An unprefixed name brings a new default namespace, which must not reach the children in
    // either mode; a prefixed one is held back only when inheritance is off.
    if (!isEmpty(name->getURI()) && (prefix.empty() || !inheritsFromParent(context))) {
      DOMNode* element = target->getNodeType() == DOMNode::ATTRIBUTE_NODE ? ownerOf(target) : target;
      // Comes before renameNode, since boundURI counts the element's own name and would afterwards
      // find nothing new.
      if (element != nullptr && boundURI(element, prefix) != name->getURI()) keepBindingFromChildren(element, prefix);
    }
    // The DOM may return another node object than the one passed in, so everything after this
    // works on `renamed`.
    DOMNode* renamed = target->getOwnerDocument()->renameNode(target, name->getURI(), name->getName());
    if (!isEmpty(name->getURI())) renamed->setPrefix(name->getPrefix());
    if (reattachTo != nullptr) {
      reattachTo->setAttributeNodeNS(static_cast<DOMAttr*>(renamed));
      // The attribute is back on its element, so the record of its former owner has served its
      // purpose.
      formerOwners_.erase(target);
    }
    removeType(renamed);
    if (renamed != target)
      changed = static_cast<const XercesNodeImpl*>(update.getTarget()->getInterface(Item::gVantor))
                    ->createNode(renamed, context);
  });
  addToPutSet(changed, &update, context);
}

void XercesUpdateFactory::applyDelete(const PendingUpdate& update, DynamicContext* context) {
  // Only recorded here: the node keeps its place, so other primitives can still insert beside it.
  deletionSet_.insert(targetOf(update));
  addToPutSet(update.getTarget(), &update, context);
}

void XercesUpdateFactory::applyReplaceNode(const PendingUpdate& update, DynamicContext* context) {
  DOMNode* target = targetOf(update);
  // The target remains as the anchor until completeDeletions. The type goes in any case, because a
  // typed child may be giving way to a mere comment.
  insertContent(update, target->getParentNode(), target, /*alwaysRemoveType=*/true, context);
  deletionSet_.insert(target);
  addToPutSet(update.getTarget(), &update, context);
}

void XercesUpdateFactory::applyReplaceAttribute(const PendingUpdate& update, DynamicContext* context) {
  DOMNode* target = targetOf(update);
  DOMElement* owner = ownerOf(target);
  // Without an element there is nowhere to put the replacement, so only the deletion is recorded.
  if (owner == nullptr) {
    deletionSet_.insert(target);
    addToPutSet(update.getTarget(), &update, context);
    return;
  }
  // A replacement of the same name pushes the target off at once, and completeDeletions then skips
  // it for want of an owner. One of another name leaves it in place to be removed there.
  insertAttributes(update, owner, context);
  deletionSet_.insert(target);
  // The target may have left its element by now, so the root is looked up from the owner.
  addToPutSet(static_cast<const XercesNodeImpl*>(update.getTarget()->getInterface(Item::gVantor))->createNode(owner, context),
              &update, context);
}

void XercesUpdateFactory::applyReplaceElementContent(const PendingUpdate& update, DynamicContext* context) {
  DOMNode* target = targetOf(update);
  applying(update, [&] {
    // The old children are collected before the new text is appended; the other way round the new
    // text would be deleted with them.
    for (DOMNode* child = target->getFirstChild(); child != nullptr; child = child->getNextSibling())
      deletionSet_.insert(child);
    const XMLCh* text = firstString(update, context);
    // Empty text creates no node, which leaves the element without content.
    if (!isEmpty(text)) target->appendChild(target->getOwnerDocument()->createTextNode(text));
    changedParents_.insert(target);
    removeType(target);
  });
  addToPutSet(update.getTarget(), &update, context);
}

void XercesUpdateFactory::completeDeletions(DynamicContext* context) {
  // A node deleted after its parent would record the detached parent as a
  // tree of its own: only trees rooted at a root from before the deletions
  // are revalidated.
  std::unordered_set<DOMNode*> roots(revalidationSet_);
  // Computed before the first removal. Suppose an element e and its child c are both deleted: once
  // e is out, removing c makes removeType record e as a root. e is not among these roots, so the
  // last loop drops it.
  for (DOMNode* node : deletionSet_) roots.insert(topmost(node));
  for (DOMNode* node : deletionSet_) {
    context->testInterrupt();
    if (node->getNodeType() == DOMNode::ATTRIBUTE_NODE) {
      DOMElement* owner = static_cast<DOMAttr*>(node)->getOwnerElement();
      // Already displaced by a replacement or rename, so there is nothing left to remove.
      if (owner == nullptr) continue;
      owner->removeAttributeNode(static_cast<DOMAttr*>(node));
      removeType(owner);
      continue;
    }
    DOMNode* parent = node->getParentNode();
    if (parent == nullptr) continue;
    parent->removeChild(node);
    changedParents_.insert(parent);
    // As with insertion, losing a comment or a processing instruction leaves the parent's type
    // alone.
    if (node->getNodeType() == DOMNode::ELEMENT_NODE || isText(node)) removeType(parent);
  }
  for (auto it = revalidationSet_.begin(); it != revalidationSet_.end();) {
    // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
    if (roots.count(*it) == 0) it = revalidationSet_.erase(it);
    else ++it;
  }
}

// Removing or inserting nodes can leave texts side by side or empty. Each run is gathered in its
// first node, and a run without characters disappears.
void XercesUpdateFactory::mergeTexts(const DynamicContext* context) {
  for (DOMNode* parent : changedParents_) {
    context->testInterrupt();
    DOMNode* child = parent->getFirstChild();
    while (child != nullptr) {
      DOMNode* next = child->getNextSibling();
      if (!isText(child)) {
        child = next;
        continue;
      }
      // With the children "a", "", "b" and an element, the first text grows to "ab", the other two
      // go, and `next` ends at the element.
      while (next != nullptr && isText(next)) {
        static_cast<DOMText*>(child)->appendData(next->getNodeValue());
        DOMNode* after = next->getNextSibling();
        parent->removeChild(next);
        next = after;
      }
      // Done after the run is joined: an empty first text may have taken on characters from those
      // behind it.
      if (isEmpty(child->getNodeValue())) parent->removeChild(child);
      child = next;
    }
  }
}

void XercesUpdateFactory::completeRevalidation(DynamicContext* context) {
  // Without validation the types taken off by removeType simply stay off.
  if (valMode_ == DocumentCacheEnums::VALIDATION_SKIP) return;
  for (DOMNode* root : revalidationSet_) {
    // Handler and filters are made anew for each root, so no state passes from one tree to the
    // next.
    RevalidationEventHandler handler(root);
    SchemaValidatorFilter validator(valMode_ == DocumentCacheEnums::VALIDATION_STRICT, &handler,
                                    context->getDocumentCache()->getGrammarResolver(), context->getMemoryManager(),
                                    nullptr);
    ValidateArgumentCheckFilter check(&validator, valMode_, context, nullptr);
    if (root->getNodeType() == DOMNode::DOCUMENT_NODE)
      check.checkDocumentChildren(*Node::Ptr(new XercesNodeImpl(root, XercesDocumentHolder::Ptr())));
    // Replays the tree as events through the check into the validator, which reports to the
    // handler for this root. The old annotations are left out, since the types are to be found
    // afresh.
    XercesNodeImpl::generateEvents(root, &check, /*preserveNamespaces=*/true, /*preserveType=*/false);
    check.endEvent();
  }
}

// The order is binding: deletions make texts adjacent for merging, validation must see the merged
// content, and writing comes last so that an invalid result stores nothing.
void XercesUpdateFactory::completeUpdate(DynamicContext* context) {
  completeDeletions(context);
  mergeTexts(context);
  completeRevalidation(context);
  writeDocuments(context);
}

namespace {

/// The account an error gives when some documents may already be stored:
/// the URIs written and those not written.
std::u16string account(const std::vector<const XMLCh*>& written, const std::vector<const XMLCh*>& notWritten) {
  // For one URI a stored and one b not, the text reads: (written: "a"; not written: "b"), with a
  // leading space so that it can be appended to a reason.
  std::u16string text = u" (written:";
  for (const XMLCh* uri : written) text += u" " + quoted(uri);
  text += u"; not written:";
  for (const XMLCh* uri : notWritten) text += u" " + quoted(uri);
  return text + u")";
}

}  // namespace

void XercesUpdateFactory::writeDocuments(DynamicContext* context) {
  // If the default resolver is of another class the cast gives null; nothing is then staged, and
  // each URI put counts as stored at once.
  XercesURIResolver::StagedWrites staged(dynamic_cast<XercesURIResolver*>(context->getDefaultURIResolver()));
  // Entries no file can take go first: an application resolver must store
  // them, and its refusal then leaves every file untouched. File targets are
  // all checked before anything is handed out.
  std::vector<const PutItem*> order;
  for (const PutItem& item : putSet_)
    if (!XercesURIResolver::isFileURI(item.uri)) order.push_back(&item);
  for (const PutItem& item : putSet_) {
    if (!XercesURIResolver::isFileURI(item.uri)) continue;
    try {
      XercesURIResolver::checkTarget(item.uri);
    } catch (XQException& e) {
      // A position the error already carries is kept; otherwise it gets that of the expression
      // that asked for the document.
      if (e.getQueryLine() == 0) e.setXQueryPosition(item.location);
      throw;
    }
    order.push_back(&item);
  }
  // URIs an application resolver stored at once, which nothing can take back.
  std::vector<const XMLCh*> stored;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const PutItem* item = order[i];
    bool taken = false;
    try {
      // For a file this writes only the temporary while `staged` is registered; the target changes
      // in commit.
      taken = context->putDocument(item->node, item->uri);
    } catch (XQException& e) {
      if (e.getQueryLine() == 0) e.setXQueryPosition(item->location);
      // Nothing irrevocable has happened yet, so the original error goes on as it is and the
      // destructor of `staged` drops the temporaries.
      if (stored.empty()) throw;
      raiseUnwritten(e.getReason(), stored, order, i, item->location);
    }
    if (!taken) {
      const std::u16string reason = u"Writing of updated document failed for URI " + quoted(item->uri);
      raiseUnwritten(reason.c_str(), stored, order, i, item->location);
    }
    // A URI that `staged` does not hold was stored directly. Entries without a URI wrote nothing
    // and are not counted.
    if (!isEmpty(item->uri) && !staged.holds(item->uri)) stored.push_back(item->uri);
  }
  const XMLCh* failed = nullptr;
  std::u16string cause;
  if (staged.commit(failed, cause)) return;
  // Starts from what resolvers stored directly; the loop then sorts the staged files by whether
  // their replacement went through before the failure.
  std::vector<const XMLCh*> written(stored), notWritten;
  for (const PutItem* item : order) {
    if (isEmpty(item->uri) || !staged.holds(item->uri)) continue;
    (staged.isCommitted(item->uri) ? written : notWritten).push_back(item->uri);
  }
  const std::u16string reason = u"Writing to URI " + quoted(failed) + u" failed: " + cause + account(written, notWritten);
  VANTOR_RAISE(ASTException, u"XercesURIResolver::putDocument", reason.c_str(), nullptr);
}

// Ends in a raise and does not return, which the loop in writeDocuments relies on.
void XercesUpdateFactory::raiseUnwritten(const XMLCh* reason, const std::vector<const XMLCh*>& stored,
                                         const std::vector<const PutItem*>& order, std::size_t failed,
                                         const LocationInfo* location) {
  std::u16string text(reason);
  if (!stored.empty()) {
    std::vector<const XMLCh*> notWritten;
    // Starts at the failing entry itself, which counts as not written.
    for (std::size_t i = failed; i < order.size(); ++i)
      if (!isEmpty(order[i]->uri)) notWritten.push_back(order[i]->uri);
    text += account(stored, notWritten);
  }
  VANTOR_RAISE(ASTException, u"XercesUpdateFactory::completeUpdate", text.c_str(), location);
}
