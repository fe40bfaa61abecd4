// Node tests: resolution of names and item types, the kind and name checks,
// static types and the subset relation used by document projection.
#include <vantor/axis/NodeTest.hpp>

#include <vantor/ast/StaticType.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/QualifiedName.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

// Decides whether a node has the kind and name, or the full item type, that a test asks for.
// Static resolution fills in namespace URIs and, where it can, rewrites an item type into plain
// kind, name and wildcard fields; an item type that remains does its own matching. The plain
// fields can be checked from a kind and a name alone, before any node object exists. Kinds are
// compared by address, so a kind string must be one of the `Node` constants and not a copy of its
// text.
XERCES_CPP_NAMESPACE_USE

NodeTest::FilterResult::FilterResult(const Result& input, const NodeTest* test, const LocationInfo* location)
  : ResultImpl(location), input_(input), test_(test) {}

RefCountPointer<const Item> NodeTest::FilterResult::next(DynamicContext* context) {
  // Pulls input only until one item passes, so filtering stays lazy. Items that are not nodes are
  // dropped without an error.
  for (Item::Ptr item = input_->next(context); item.notNull(); item = input_->next(context)) {
    if (!item->isNode()) continue;
    const Node::Ptr node(static_cast<const Node*>(item.get()));
    if (test_->filterNode(node, context)) return item;
  }
  return Item::Ptr();
}

NodeTest::NodeTest() = default;

// A null name sets both wildcards, so a URI given with it is not compared.
NodeTest::NodeTest(const XMLCh* nodeType, const XMLCh* uri, const XMLCh* name)
  : nodeName_(name),
    nodeUri_(uri),
    nodeType_(nodeType),
    nameWildcard_(name == nullptr),
    namespaceWildcard_(name == nullptr),
    typeWildcard_(nodeType == nullptr) {}

// `uriResolved_` is carried over so that a null URI in the copy of a resolved test still means no
// namespace when matching, and does not fall back on the default element namespace.
NodeTest::NodeTest(const NodeTest* other)
  : nodeName_(other->nodeName_),
    nodeUri_(other->nodeUri_),
    nodePrefix_(other->nodePrefix_),
    nodeType_(other->nodeType_),
    nameWildcard_(other->nameWildcard_),
    namespaceWildcard_(other->namespaceWildcard_),
    typeWildcard_(other->typeWildcard_),
    prefixSet_(other->prefixSet_),
    hasChildren_(other->hasChildren_),
    uriResolved_(other->uriResolved_),
    itemType_(other->itemType_) {}

NodeTest::~NodeTest() = default;

void* NodeTest::getInterface(const XMLCh*) const {
  return nullptr;
}

void NodeTest::staticResolution(StaticContext* context, const LocationInfo* location) {
  if (prefixSet_) {
    // The resolver knows xmlns for the namespace declarations of constructors,
    // but no name in a query may use it: no node has such a name.
    if (XMLString::equals(nodePrefix_, XMLUni::fgXMLNSString))
      VANTOR_RAISE(NamespaceLookupException, u"NodeTest::staticResolution",
                   u"No namespace for prefix 'xmlns' [err:XPST0081]", location);
    nodeUri_ = context->getUriBoundToPrefix(nodePrefix_, location);
    // Keeps a second resolution from looking the prefix up again.
    prefixSet_ = false;
  }
  // Only element tests take the default element namespace. An unprefixed attribute name keeps its
  // null URI, meaning no namespace.
  if (!namespaceWildcard_ && nodeUri_ == nullptr && !typeWildcard_ && nodeType_ == Node::element_string)
    nodeUri_ = context->getDefaultElementAndTypeNS();
  // From here on a null URI is final: matching no longer asks the dynamic context for a default.
  uriResolved_ = true;
  if (itemType_ == nullptr) return;
  // Must precede the takeover, which reads the name URI resolved here.
  itemType_->staticResolution(context, location);
  takeOverItemType();
}

// Turns the kind tests that the plain fields can express into them.
void NodeTest::takeOverItemType() {
  typedef SequenceType::ItemType ItemType;
  const ItemType* type = itemType_;
  const QualifiedName* name = type->getName();
  auto kindWithOptionalName = [&](const XMLCh* kind) {
    typeWildcard_ = false;
    nodeType_ = kind;
    if (name != nullptr) {
      namespaceWildcard_ = false;
      // The item type has resolved the name's prefix already (unprefixed
      // element names into the default element namespace, as name tests).
      nodeUri_ = type->getNameURI();
      nameWildcard_ = false;
      nodeName_ = name->getName();
    } else {
      nameWildcard_ = namespaceWildcard_ = true;
    }
  };
  auto kindOnly = [&](const XMLCh* kind) {
    typeWildcard_ = false;
    nodeType_ = kind;
    nameWildcard_ = namespaceWildcard_ = true;
  };
  switch (type->getItemTestType()) {
    case ItemType::ELEMENT_TEST:
      // The plain fields cannot hold a type constraint: `element(a)` is taken over, `element(a,
      // xs:integer)` is not. Returning before any field changes leaves the item type in charge.
      if (type->getType() != nullptr) return;
      kindWithOptionalName(Node::element_string);
      break;
    case ItemType::ATTRIBUTE_TEST:
      if (type->getType() != nullptr) return;
      kindWithOptionalName(Node::attribute_string);
      break;
    case ItemType::ANY_NODE_TEST:
      typeWildcard_ = nameWildcard_ = namespaceWildcard_ = true;
      break;
    case ItemType::PI_TEST:
      typeWildcard_ = false;
      nodeType_ = Node::processing_instruction_string;
      // The name of a processing instruction has no namespace, so the URI is left out of the
      // comparison.
      namespaceWildcard_ = true;
      nameWildcard_ = name == nullptr;
      if (name != nullptr) nodeName_ = name->getName();
      break;
    case ItemType::COMMENT_TEST:
      kindOnly(Node::comment_string);
      break;
    case ItemType::TEXT_TEST:
      kindOnly(Node::text_string);
      break;
    case ItemType::DOCUMENT_ELEMENT_TEST:
      if (name != nullptr || type->getType() != nullptr) return;
      kindOnly(Node::document_string);
      break;
    // These kinds keep their item type and are decided by its `matches`, on a made node.
    case ItemType::SCHEMA_ELEMENT_TEST:
    case ItemType::SCHEMA_ATTRIBUTE_TEST:
    case ItemType::DOCUMENT_SCHEMA_ELEMENT_TEST:
    case ItemType::NAMESPACE_NODE_TEST:
    case ItemType::ANY_ITEM_TEST:
    case ItemType::ATOMIC_TYPE_TEST:
    case ItemType::FUNCTION_TEST:
      return;
  }
  // Done last, and only after a takeover: while an item type is set, `filterNode` and
  // `getStaticType` use it and ignore the plain fields.
  itemType_ = nullptr;
}

void NodeTest::getStaticType(StaticType& type, const StaticContext* context, bool& exact,
                             const LocationInfo* location) const {
  if (itemType_ != nullptr) {
    itemType_->getStaticType(type, context, exact, location);
    return;
  }
  // Tells whether the static type alone describes the test. `element()` is exact; `element(a)`
  // gives the same ELEMENT_TYPE but is not, as elements of other names fail it.
  exact = nameWildcard_ && namespaceWildcard_;
  if (typeWildcard_) {
    type = hasChildren_ ? StaticType(StaticType::StaticTypeFlags(StaticType::ELEMENT_TYPE | StaticType::DOCUMENT_TYPE))
                        : StaticType(StaticType::NODE_TYPE);
    return;
  }
  static const struct {
    const XMLCh* kind;
    StaticType::StaticTypeFlags flag;
  } kinds[] = {
      {Node::document_string, StaticType::DOCUMENT_TYPE},
      {Node::element_string, StaticType::ELEMENT_TYPE},
      {Node::attribute_string, StaticType::ATTRIBUTE_TYPE},
      {Node::namespace_string, StaticType::NAMESPACE_TYPE},
      {Node::processing_instruction_string, StaticType::PI_TYPE},
      {Node::comment_string, StaticType::COMMENT_TYPE},
      {Node::text_string, StaticType::TEXT_TYPE},
  };
  for (const auto& k : kinds) {
    // Compares addresses. If no entry matches, `type` keeps the caller's value.
    if (k.kind != nodeType_) continue;
    type = StaticType(k.flag);
    return;
  }
}

bool NodeTest::checkNodeType(const Node::Ptr& node) const {
  return kindPasses(node->dmNodeKind());
}

bool NodeTest::kindPasses(const XMLCh* kind) const {
  if (!typeWildcard_) return kind == nodeType_;
  // `hasChildren_` narrows an open kind to elements and documents; with a fixed kind it plays no
  // part.
  return !hasChildren_ || kind == Node::element_string || kind == Node::document_string;
}

bool NodeTest::checkNodeName(const Node::Ptr& node, const DynamicContext* context) const {
  // A full wildcard passes every node: its name is not made.
  if (nameWildcard_ && namespaceWildcard_) return true;
  const ATQNameOrDerived::Ptr name = node->dmNodeName(context);
  if (name.isNull()) return namePasses(node->dmNodeKind(), false, nullptr, nullptr, context);
  return namePasses(node->dmNodeKind(), true, name->getURI(), name->getName(), context);
}

bool NodeTest::namePasses(const XMLCh* kind, bool named, const XMLCh* uri, const XMLCh* localName,
                          const DynamicContext* context) const {
  // `*:a` checks the name here and passes at the next line. `p:*` skips this check and compares
  // only the URI, which a nameless node fails.
  if (!nameWildcard_ && (!named || !sameText(localName, nodeName_))) return false;
  if (namespaceWildcard_) return true;
  if (!named) return false;
  const XMLCh* expected = nodeUri_;
  // A test that was never statically resolved gets its default namespace now, for elements only,
  // by the same rule as `staticResolution`.
  if (expected == nullptr && !uriResolved_ && kind == Node::element_string)
    expected = context->getDefaultElementAndTypeNS();
  return sameText(uri, expected);
}

bool NodeTest::matchesKindAndName(const XMLCh* kind, bool named, const XMLCh* uri, const XMLCh* localName,
                                  const DynamicContext* context) const {
  // Takes no account of `itemType_`, so a caller has to rule one out first, as `Axis::next` does.
  return kindPasses(kind) && namePasses(kind, named, uri, localName, context);
}

const XMLCh* NodeTest::exactName(const XMLCh* kind, const XMLCh*& uri, const DynamicContext* context) const {
  // Gives a name only when the test accepts exactly one name of this kind. Otherwise the answer is
  // null and `uri` is left untouched.
  if (itemType_ != nullptr || typeWildcard_ || nodeType_ != kind || nameWildcard_ || namespaceWildcard_ ||
      nodeName_ == nullptr)
    return nullptr;
  uri = nodeUri_;
  if (uri == nullptr && !uriResolved_ && kind == Node::element_string) uri = context->getDefaultElementAndTypeNS();
  // Leaves the caller a single form of no namespace, null, to deal with.
  if (uri != nullptr && *uri == 0) uri = nullptr;
  return nodeName_;
}

bool NodeTest::filterNode(const Node::Ptr& node, DynamicContext* context) const {
  if (itemType_ != nullptr) return itemType_->matches(node, context);
  return checkNodeType(node) && checkNodeName(node, context);
}

Result NodeTest::filterResult(const Result& input, const LocationInfo* location) const {
  return Result(new FilterResult(input, this, location));
}

bool NodeTest::isSubsetOf(const NodeTest* other) const {
  // This test is the narrower side: the question is whether `other` accepts all that it does.
  return NodeTestView::isSubsetOf(this, other);
}

bool NodeTest::isSubsetOf(const NodeTest* a, const NodeTest* b) {
  return NodeTestView::isSubsetOf(a, b);
}
