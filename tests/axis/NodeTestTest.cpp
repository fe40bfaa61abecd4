// Node tests: resolution against the static context, matching single nodes
// and lazy results, static types, the subset relation and copies.
#include <vantor/axis/NodeTest.hpp>

#include <vantor/ast/StaticType.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/QualifiedName.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/Sequence.hpp>

#include "support/TestItems.hpp"
#include "support/TestSupport.hpp"
#include "support/TestValueContext.hpp"

#include <xercesc/util/XMLString.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Resolves node tests against a context with known prefixes and then asks them about hand-made
// nodes, static types, other tests and lazy results. Helpers build each test in one of two forms,
// by name or by item type, and resolve it at once, so every namespace setting must be made before
// they are called. Resolution turns most item types into plain kind and name fields, and several
// tests check which ones stay. Node tests are owned by the test bodies, while names and item types
// live in the context's memory manager.
XERCES_CPP_NAMESPACE_USE

namespace {

typedef SequenceType::ItemType ItemType;

// The first is bound to the prefix p and the third to xs by the fixture; the second becomes the
// default element namespace only in the test that sets it.
const XMLCh kU[] = u"urn:u";
const XMLCh kD[] = u"urn:default";
const XMLCh kXS[] = u"http://www.w3.org/2001/XMLSchema";

// A node that also names processing instructions by their target and
// answers type questions by equal type names.
class NamedNode : public vt::TestNode {
public:
  // A type name is placed in the schema namespace; without one, both the type's namespace and its
  // name stay null. Every node gets order 0, so these nodes are not meant for checks of order.
  NamedNode(const XMLCh* kind, const XMLCh* uri, const std::u16string& name, const XMLCh* typeName = nullptr)
    : TestNode(kind, 0, uri, name, typeName != nullptr ? kXS : nullptr, typeName), target_(name) {}
  static Node::Ptr make(const XMLCh* kind, const XMLCh* uri = nullptr, const std::u16string& name = u"",
                        const XMLCh* typeName = nullptr) {
    // The new node goes straight into a counting pointer, so callers never delete it.
    return Node::Ptr(new NamedNode(kind, uri, name, typeName));
  }

  RefCountPointer<const ATQNameOrDerived> dmNodeName(const DynamicContext* context) const override {
    // Kinds are compared by address, not by text, so nodes must be made with the kind constants of
    // Node. Other kinds keep the base class's answer.
    if (dmNodeKind() != processing_instruction_string) return TestNode::dmNodeName(context);
    return RefCountPointer<const ATQNameOrDerived>(new vt::TestQName(nullptr, target_));
  }
  // Derivation is ignored: a node typed integer answers yes to xs:integer and no to xs:decimal. A
  // type test can thus only match here through the exact name.
  bool hasInstanceOfType(const XMLCh* uri, const XMLCh* name, const DynamicContext*) const override {
    return XMLString::equals(uri, getTypeURI()) && XMLString::equals(name, getTypeName());
  }
  RefCountPointer<const ATBooleanOrDerived> dmNilled(const DynamicContext*) const override {
    // A null pointer means there is no nilled value for any of these nodes.
    return RefCountPointer<const ATBooleanOrDerived>();
  }

private:
  std::u16string target_;
};

// Binds the prefixes used by the tests and keeps the context whose memory manager holds their
// names and item types. Node tests created in a test body are destroyed before this member, so
// none outlives the memory it points into.
class NodeTestTest : public ::testing::Test {
protected:
  NodeTestTest() {
    context.setNamespaceBinding(u"p", kU);
    context.setNamespaceBinding(u"xs", kXS);
  }

  XPath2MemoryManager* mm() { return context.getMemoryManager(); }
  QualifiedName* qname(const XMLCh* text) { return new (mm()) QualifiedName(text, mm()); }
  // A null name or type is passed on as null and means that part is not restricted. The object
  // belongs to the memory manager, so no test deletes it and several node tests may point to it.
  ItemType* itemType(ItemType::ItemTestType test, const XMLCh* name = nullptr, const XMLCh* type = nullptr) {
    return new (mm()) ItemType(test, name != nullptr ? qname(name) : nullptr, type != nullptr ? qname(type) : nullptr);
  }
  std::unique_ptr<NodeTest> resolved(NodeTest* test) {
    // Ownership is taken before resolution, because resolution throws on an unbound prefix and the
    // test would otherwise leak.
    std::unique_ptr<NodeTest> owned(test);
    owned->staticResolution(&context, nullptr);
    return owned;
  }
  // A name test as the parser builds it: kind, optional prefix, local name or wildcards.
  std::unique_ptr<NodeTest> nameTest(const XMLCh* kind, const XMLCh* prefix, const XMLCh* name,
                                     bool anyNamespace = false) {
    // A null local name accepts any name, which is how p:* and * are built.
    NodeTest* test = new NodeTest(kind, nullptr, name);
    if (anyNamespace) test->setNamespaceWildcard(true);
    if (prefix != nullptr) {
      // A prefix selects one namespace, so the wildcard has to be off even if it was switched on
      // just above. The prefix is turned into a namespace only in the resolution that follows.
      test->setNamespaceWildcard(false);
      test->setNodePrefix(prefix);
    }
    return resolved(test);
  }
  std::unique_ptr<NodeTest> kindTest(ItemType* type) {
    // Starts from an empty test whose only content is the item type; resolution decides whether
    // that type is kept or replaced by plain fields.
    NodeTest* test = new NodeTest();
    test->setItemType(type);
    return resolved(test);
  }

  vt::TestValueContext context;
};

TEST_F(NodeTestTest, NameTestsTakeTheDefaultElementNamespaceOnlyForElements) {
  // Has to come first, since the helpers resolve each test as they build it.
  context.setDefaultElementAndTypeNS(kD);
  const std::unique_ptr<NodeTest> elementA = nameTest(Node::element_string, nullptr, u"a");
  const std::unique_ptr<NodeTest> attributeA = nameTest(Node::attribute_string, nullptr, u"a");
  EXPECT_TRUE(XMLString::equals(elementA->getNodeUri(), kD));
  // An unprefixed attribute name means no namespace, whatever the default is, so the same name a
  // ends up in two different namespaces.
  EXPECT_EQ(attributeA->getNodeUri(), nullptr);

  // Each test is tried on a node in the default namespace and one in none, and the two kinds must
  // give opposite answers.
  EXPECT_TRUE(elementA->filterNode(NamedNode::make(Node::element_string, kD, u"a"), &context));
  EXPECT_FALSE(elementA->filterNode(NamedNode::make(Node::element_string, nullptr, u"a"), &context));
  EXPECT_TRUE(attributeA->filterNode(NamedNode::make(Node::attribute_string, nullptr, u"a"), &context));
  EXPECT_FALSE(attributeA->filterNode(NamedNode::make(Node::attribute_string, kD, u"a"), &context));
}

TEST_F(NodeTestTest, AnUnboundPrefixIsAStaticError) {
  // The prefix is reported both when it is set on a name test and when it sits inside the name of
  // an item type.
  EXPECT_EQ(vt::errorCode([&] { nameTest(Node::element_string, u"nope", u"a"); }), "XPST0081");
  EXPECT_EQ(vt::errorCode([&] { kindTest(itemType(ItemType::ATTRIBUTE_TEST, u"nope:a")); }), "XPST0081");
}

// One node to try and the answer expected for it. The middle three fields are passed to the node
// factory as they stand; the name only labels a failure.
struct MatchCase {
  const char* name;
  const XMLCh* kind;
  const XMLCh* uri;
  const char16_t* local;
  bool expected;
};

TEST_F(NodeTestTest, MatchesNodesByKindNameAndNamespace) {
  struct TestCase {
    const char* test;
    std::unique_ptr<NodeTest> nodeTest;
    std::vector<MatchCase> nodes;
  };
  // Built ahead of the table because the flag is set by a separate call after resolution; the
  // table then takes over ownership. The flag selects by kind: an element or document made without
  // children still passes, while text and attributes do not.
  std::unique_ptr<NodeTest> hasChildren = kindTest(itemType(ItemType::ANY_NODE_TEST));
  hasChildren->setHasChildren(true);
  TestCase cases[] = {
      {"*:a",
       nameTest(Node::element_string, nullptr, u"a", true),
       {{"a in U", Node::element_string, kU, u"a", true},
        {"a in no namespace", Node::element_string, nullptr, u"a", true},
        {"b", Node::element_string, kU, u"b", false},
        {"attribute a", Node::attribute_string, kU, u"a", false}}},
      {"p:*",
       nameTest(Node::element_string, u"p", nullptr),
       {{"a in U", Node::element_string, kU, u"a", true},
        {"b in U", Node::element_string, kU, u"b", true},
        {"a in no namespace", Node::element_string, nullptr, u"a", false}}},
      {"processing-instruction(t)",
       kindTest(itemType(ItemType::PI_TEST, u"t")),
       {{"target t", Node::processing_instruction_string, nullptr, u"t", true},
        {"target u", Node::processing_instruction_string, nullptr, u"u", false},
        {"element t", Node::element_string, nullptr, u"t", false}}},
      {"processing-instruction()",
       kindTest(itemType(ItemType::PI_TEST)),
       {{"target u", Node::processing_instruction_string, nullptr, u"u", true},
        {"comment", Node::comment_string, nullptr, u"", false}}},
      {"node() with children",
       std::move(hasChildren),
       {{"element", Node::element_string, nullptr, u"a", true},
        {"document", Node::document_string, nullptr, u"", true},
        {"text", Node::text_string, nullptr, u"", false},
        {"comment", Node::comment_string, nullptr, u"", false},
        {"processing instruction", Node::processing_instruction_string, nullptr, u"t", false},
        {"attribute", Node::attribute_string, nullptr, u"a", false},
        {"namespace", Node::namespace_string, nullptr, u"", false}}},
      {"a name test on an unnamed node",
       nameTest(nullptr, nullptr, u"a"),
       {{"text", Node::text_string, nullptr, u"", false}, {"element a", Node::element_string, nullptr, u"a", true}}},
      {"node()",
       kindTest(itemType(ItemType::ANY_NODE_TEST)),
       {{"text", Node::text_string, nullptr, u"", true}, {"namespace", Node::namespace_string, nullptr, u"", true}}},
  };
  for (TestCase& c : cases) {
    SCOPED_TRACE(c.test);
    // None of these carries a type annotation, so resolution must have dropped every item type and
    // the matching below uses the plain fields.
    EXPECT_EQ(c.nodeTest->getItemType(), nullptr);
    for (const MatchCase& n : c.nodes) {
      SCOPED_TRACE(n.name);
      // A test without a kind matches by name alone: the element a passes, while a text node has
      // no name to compare and fails.
      EXPECT_EQ(c.nodeTest->filterNode(NamedNode::make(n.kind, n.uri, n.local), &context), n.expected);
    }
  }
}

TEST_F(NodeTestTest, KindTestsBecomePlainFieldsUnlessATypeAnnotationDecides) {
  // The kind test element(a) and the name step a should end up equivalent, which the subset checks
  // in both directions confirm.
  const std::unique_ptr<NodeTest> elementA = kindTest(itemType(ItemType::ELEMENT_TEST, u"a"));
  const std::unique_ptr<NodeTest> stepA = nameTest(Node::element_string, nullptr, u"a");
  EXPECT_EQ(elementA->getItemType(), nullptr);
  EXPECT_EQ(elementA->getNodeType(), Node::element_string);
  EXPECT_TRUE(elementA->isSubsetOf(stepA.get()));
  EXPECT_TRUE(stepA->isSubsetOf(elementA.get()));

  const std::unique_ptr<NodeTest> typed = kindTest(itemType(ItemType::ELEMENT_TEST, u"a", u"xs:integer"));
  // The plain fields have no place for a type annotation, so this item type must survive
  // resolution and do the matching itself.
  ASSERT_NE(typed->getItemType(), nullptr);
  // Both nodes are named a and differ only in their type, so the type alone decides.
  EXPECT_TRUE(typed->filterNode(NamedNode::make(Node::element_string, nullptr, u"a", u"integer"), &context));
  EXPECT_FALSE(typed->filterNode(NamedNode::make(Node::element_string, nullptr, u"a", u"string"), &context));

  // A document test without an element name comes down to the kind alone, whereas the namespace
  // node test below keeps its item type.
  const std::unique_ptr<NodeTest> document = kindTest(itemType(ItemType::DOCUMENT_ELEMENT_TEST));
  EXPECT_EQ(document->getItemType(), nullptr);
  EXPECT_EQ(document->getNodeType(), Node::document_string);
  const std::unique_ptr<NodeTest> namespaceNode = kindTest(itemType(ItemType::NAMESPACE_NODE_TEST));
  EXPECT_NE(namespaceNode->getItemType(), nullptr);
}

TEST_F(NodeTestTest, StaticTypesAndExactness) {
  // The flag tells whether the static type says everything the test does. For child::a it is
  // false, because the type knows about elements but not about their name.
  struct TypeCase {
    const char* name;
    std::unique_ptr<NodeTest> test;
    StaticType::StaticTypeFlags flags;
    bool exact;
  };
  // Asking for children narrows node() to two kinds, and since nothing else is tested the type is
  // still exact.
  std::unique_ptr<NodeTest> withChildren = kindTest(itemType(ItemType::ANY_NODE_TEST));
  withChildren->setHasChildren(true);
  TypeCase cases[] = {
      {"comment()", kindTest(itemType(ItemType::COMMENT_TEST)), StaticType::COMMENT_TYPE, true},
      {"child::a", nameTest(Node::element_string, nullptr, u"a"), StaticType::ELEMENT_TYPE, false},
      {"attribute::*", nameTest(Node::attribute_string, nullptr, nullptr), StaticType::ATTRIBUTE_TYPE, true},
      {"node()", kindTest(itemType(ItemType::ANY_NODE_TEST)), StaticType::NODE_TYPE, true},
      {"node() with children", std::move(withChildren),
       StaticType::StaticTypeFlags(StaticType::ELEMENT_TYPE | StaticType::DOCUMENT_TYPE), true},
  };
  for (TypeCase& c : cases) {
    SCOPED_TRACE(c.name);
    StaticType type;
    // Starts as the opposite of the expected answer, so a call that leaves it untouched fails.
    bool exact = !c.exact;
    c.test->getStaticType(type, &context, exact, nullptr);
    EXPECT_TRUE(type.isType(StaticType(c.flags)));
    EXPECT_TRUE(type.containsType(c.flags));
    // The type describes one matching node, so both bounds are 1 whatever the kind.
    EXPECT_EQ(type.getMin(), 1u);
    EXPECT_EQ(type.getMax(), 1u);
    EXPECT_EQ(exact, c.exact);
  }
}

TEST_F(NodeTestTest, SubsetRelation) {
  const std::unique_ptr<NodeTest> a = nameTest(Node::element_string, nullptr, u"a");
  const std::unique_ptr<NodeTest> b = nameTest(Node::element_string, nullptr, u"b");
  const std::unique_ptr<NodeTest> anyElement = nameTest(Node::element_string, nullptr, nullptr);
  const std::unique_ptr<NodeTest> anyA = nameTest(Node::element_string, nullptr, u"a", true);
  const std::unique_ptr<NodeTest> attributeA = nameTest(Node::attribute_string, nullptr, u"a");
  const std::unique_ptr<NodeTest> anything = kindTest(itemType(ItemType::ANY_NODE_TEST));
  const std::unique_ptr<NodeTest> typed = kindTest(itemType(ItemType::ELEMENT_TEST, u"a", u"xs:integer"));
  struct SubsetCase {
    const char* name;
    // Plain pointers because the tests are owned above and because some cases need null.
    const NodeTest* first;
    const NodeTest* second;
    bool expected;
  };
  // A null test places no restriction, like node(): everything is a subset of it, and it is a
  // subset only of node() or of another null. The test with a kept type annotation is not reported
  // as a subset even of node(), so false means the relation was not established, not that it
  // cannot hold.
  const SubsetCase cases[] = {
      {"a of *", a.get(), anyElement.get(), true},
      {"* of a", anyElement.get(), a.get(), false},
      {"a of b", a.get(), b.get(), false},
      {"a of *:a", a.get(), anyA.get(), true},
      {"*:a of a", anyA.get(), a.get(), false},
      {"element a of attribute a", a.get(), attributeA.get(), false},
      {"a of node()", a.get(), anything.get(), true},
      {"null of node()", nullptr, anything.get(), true},
      {"null of *", nullptr, anyElement.get(), false},
      {"null of null", nullptr, nullptr, true},
      {"a of null", a.get(), nullptr, true},
      {"typed of node()", typed.get(), anything.get(), false},
      {"a of typed", a.get(), typed.get(), false},
  };
  for (const SubsetCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The static form is used because the first operand may be null.
    EXPECT_EQ(NodeTest::isSubsetOf(c.first, c.second), c.expected);
  }
}

TEST_F(NodeTestTest, FilterResultKeepsPassingNodesInOrder) {
  const std::unique_ptr<NodeTest> a = nameTest(Node::element_string, nullptr, u"a");
  Sequence input(mm());
  const char16_t* names[] = {u"a", u"b", u"a", u"c"};
  // The order of each node is its index, which later identifies the nodes that passed: the two
  // named a sit at 0 and 2.
  for (int i = 0; i < 4; ++i)
    input.addItem(Item::Ptr(new vt::TestNode(Node::element_string, i, nullptr, names[i])));
  Result filtered = a->filterResult(Result(input), nullptr);
  std::vector<int> orders;
  // A null item marks the end of the result. The node test stays alive throughout the loop, as the
  // filtering happens while items are pulled.
  for (Item::Ptr item = filtered->next(&context); item.notNull(); item = filtered->next(&context))
    orders.push_back(static_cast<const vt::TestNode*>(item.get())->getOrder());
  EXPECT_EQ(orders, (std::vector<int>{0, 2}));
}

TEST_F(NodeTestTest, CopiesShareTheArenaItemTypeAndOutliveEachOther) {
  std::unique_ptr<NodeTest> original(new NodeTest());
  original->setItemType(itemType(ItemType::ELEMENT_TEST, u"a", u"xs:integer"));
  // Copied before the original is resolved, so the copy itself never goes through resolution.
  std::unique_ptr<NodeTest> copy(new NodeTest(original.get()));
  // Resolves the names inside the shared item type, which is why the unresolved copy can match
  // xs:integer below.
  original->staticResolution(&context, nullptr);
  // The addresses are compared, so this fails if the item type was duplicated.
  EXPECT_EQ(copy->getItemType(), original->getItemType());
  original.reset();
  // The copy still reads its item type after the original is gone (ASan checks).
  EXPECT_TRUE(copy->filterNode(NamedNode::make(Node::element_string, nullptr, u"a", u"integer"), &context));
  // A copy of a copy points to the same item type, which belongs to the memory manager and is not
  // freed with either node test.
  std::unique_ptr<NodeTest> second(new NodeTest(copy.get()));
  copy.reset();
  // The type fits but the name is b, so the refusal shows that the name is still tested too.
  EXPECT_FALSE(second->filterNode(NamedNode::make(Node::element_string, nullptr, u"b", u"integer"), &context));
}

}  // namespace
