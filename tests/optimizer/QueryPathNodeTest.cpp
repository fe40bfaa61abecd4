// Projection-tree nodes: the wildcard questions the filter asks, linking with
// merging, marking, comparison and the text form.
#include <vantor/optimizer/QueryPathNode.hpp>

#include <vantor/axis/NodeTest.hpp>
#include <vantor/schema/SequenceType.hpp>

#include "support/TestSupport.hpp"

#include <xercesc/util/PlatformUtils.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Builds small projection trees by hand from node tests and checks what the nodes answer, how they
// link and how they are written. A unique_ptr holds the top node of a tree, and nodes appended
// below it are deleted with it. The node tests are locals declared before the nodes made from
// them, so they live longer. Appending can merge a node into an equal child already there, so the
// tests go on with the pointer appendChild returns and not with the one they passed in.
XERCES_CPP_NAMESPACE_USE

namespace {


// The manager is given twice, to allocate the node and as a constructor argument. The caller owns
// the node until it is appended to a parent. A null test is allowed and accepts every node.
QueryPathNode* makeNode(const NodeTestView* test, QueryPathNode::Type type) {
  return new (XMLPlatformUtils::fgMemoryManager) QueryPathNode(test, type, XMLPlatformUtils::fgMemoryManager);
}

struct WildcardCase {
  const char* name;
  const NodeTestView* test;
  // Expected answers of isWildcardName, isWildcardURI and isWildcardNodeType, in this order.
  bool wildName, wildURI, wildKind;
  const char* localname;  // getName, when the name is not a wildcard
  const char* uri;        // getURI, when the URI is not a wildcard
};

TEST(QueryPathNode, AnswersTheWildcardQuestionsFromItsTest) {
  const NodeTest a(Node::element_string, u"U", u"a");
  NodeTest anyA(Node::element_string, nullptr, u"a");
  // A null URI beside a given name means no namespace, so any namespace has to be asked for with
  // this flag.
  anyA.setNamespaceWildcard(true);
  const NodeTest anyElement(Node::element_string, nullptr, nullptr);
  const NodeTest anyNode(nullptr, nullptr, nullptr);
  const NodeTest text(Node::text_string, nullptr, nullptr);
  NodeTest pi(Node::processing_instruction_string, nullptr, u"t");
  pi.setNamespaceWildcard(true);
  NodeTest typed(Node::element_string, u"U", u"a");
  SequenceType::ItemType anyNodeType(SequenceType::ItemType::ANY_NODE_TEST);
  // Once an item type is set, the kind, the name and the URI given above no longer decide: the row
  // expects three wildcards although the test names U and a.
  typed.setItemType(&anyNodeType);
  NodeTest noKind(nullptr, u"U", u"a");
  // With the flag off, a missing kind no longer counts as any kind, so the row expects false for
  // it.
  noKind.setTypeWildcard(false);

  const WildcardCase cases[] = {
      {"no test", nullptr, true, true, true, nullptr, nullptr},
      {"element U:a", &a, false, false, false, "a", "U"},
      {"element *:a", &anyA, false, true, false, "a", nullptr},
      {"element *", &anyElement, true, true, false, nullptr, nullptr},
      {"node()", &anyNode, true, true, true, nullptr, nullptr},
      {"text()", &text, true, true, true, nullptr, nullptr},
      {"processing-instruction(t)", &pi, false, true, true, "t", nullptr},
      {"an item type decides", &typed, true, true, true, nullptr, nullptr},
      {"no kind and no kind wildcard", &noKind, false, false, false, "a", "U"},
  };
  for (const WildcardCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QueryPathNode> node(makeNode(c.test, QueryPathNode::CHILD));
    EXPECT_EQ(node->isWildcardName(), c.wildName);
    EXPECT_EQ(node->isWildcardURI(), c.wildURI);
    EXPECT_EQ(node->isWildcardNodeType(), c.wildKind);
    if (c.test == nullptr) continue;
    // The getters return null exactly where the matching question says wildcard. For element *:a
    // the name is a and the URI is null.
    EXPECT_EQ(node->getName() == nullptr, c.wildName);
    EXPECT_EQ(node->getURI() == nullptr, c.wildURI);
    // Keeps null away from the text comparison, since wildcard rows have neither a name in the
    // node nor one in the table.
    if (!c.wildName) {
      EXPECT_EQ(vt::utf8(node->getName()), c.localname);
    }
    if (!c.wildURI) {
      EXPECT_EQ(vt::utf8(node->getURI()), c.uri);
    }
  }
}

TEST(QueryPathNode, WritesItsTreeAsIndentedLines) {
  const NodeTest document(Node::document_string, nullptr, nullptr);
  const NodeTest item(Node::element_string, nullptr, u"item");
  const NodeTest id(Node::attribute_string, u"urn:x", u"id");
  std::unique_ptr<QueryPathNode> root(makeNode(&document, QueryPathNode::ROOT));
  QueryPathNode* child = root->appendChild(makeNode(&item, QueryPathNode::CHILD));
  // A node with children gets an opening and a closing tag, one without closes itself. A null URI
  // beside a name is written as empty, a wildcard as a star, and the element test has no nodeType.
  EXPECT_EQ(root->toString(0),
            "<root uri=\"*\" name=\"*\" nodeType=\"*\">\n  <child uri=\"\" name=\"item\"/>\n</root>\n");

  child->appendChild(makeNode(&id, QueryPathNode::ATTRIBUTE));
  child->appendChild(makeNode(nullptr, QueryPathNode::DESCENDANT_ATTR));
  child->appendChild(makeNode(nullptr, QueryPathNode::DESCENDANT));
  // A type value without a tag of its own is written as UNKNOWN, so even such a node can be
  // printed.
  child->appendChild(makeNode(&item, static_cast<QueryPathNode::Type>(7)));
  // The argument is the depth to start from, at two blanks a level: with 1 the node itself is
  // indented by two and its children by four.
  EXPECT_EQ(child->toString(1),
            "  <child uri=\"\" name=\"item\">\n"
            "    <attribute uri=\"urn:x\" name=\"id\" nodeType=\"*\"/>\n"
            "    <descendant-attr uri=\"*\" name=\"*\" nodeType=\"*\"/>\n"
            "    <descendant uri=\"*\" name=\"*\" nodeType=\"*\"/>\n"
            "    <UNKNOWN uri=\"\" name=\"item\"/>\n"
            "  </child>\n");
}

TEST(QueryPathNode, LinksChildrenInOrderAndMovesThemBetweenParents) {
  std::unique_ptr<QueryPathNode> a(makeNode(nullptr, QueryPathNode::ROOT));
  std::unique_ptr<QueryPathNode> b(makeNode(nullptr, QueryPathNode::ROOT));
  // The three nodes have different types on purpose. With equal types and no test they would be
  // equal, and appendChild would merge them into one child.
  QueryPathNode* first = a->appendChild(makeNode(nullptr, QueryPathNode::CHILD));
  QueryPathNode* middle = a->appendChild(makeNode(nullptr, QueryPathNode::DESCENDANT));
  QueryPathNode* last = a->appendChild(makeNode(nullptr, QueryPathNode::ATTRIBUTE));
  EXPECT_EQ(a->appendChild(middle), middle) << "a node that is already a child stays where it is";
  EXPECT_EQ(a->getFirstChild(), first);
  EXPECT_EQ(first->getNextSibling(), middle);
  EXPECT_EQ(middle->getNextSibling(), last);
  EXPECT_EQ(last->getPreviousSibling(), middle);
  EXPECT_EQ(a->getLastChild(), last);

  // Appending to another parent takes the node out of the old list first. Its sibling links are
  // cleared, and first and last become neighbours.
  EXPECT_EQ(b->appendChild(middle), middle);
  EXPECT_EQ(middle->getParent(), b.get());
  EXPECT_EQ(middle->getPreviousSibling(), nullptr);
  EXPECT_EQ(middle->getNextSibling(), nullptr);
  EXPECT_EQ(first->getNextSibling(), last);
  EXPECT_EQ(last->getPreviousSibling(), first);

  // With destroy set the node is deleted as well, so first must not be used from here on.
  a->removeChild(first, /*destroy=*/true);
  EXPECT_EQ(a->getFirstChild(), last);
  // Without destroy the node is only unlinked and belongs to the caller again, hence the delete
  // below.
  a->removeChild(last, /*destroy=*/false);
  EXPECT_EQ(a->getFirstChild(), nullptr);
  EXPECT_EQ(a->getLastChild(), nullptr);
  EXPECT_EQ(last->getParent(), nullptr);
  delete last;
  // Deleting b deletes middle with it (the sanitizer run checks for leaks).
}

TEST(QueryPathNode, AppendingAnEqualNodeMergesItIntoTheChildThere) {
  const NodeTest a(Node::element_string, nullptr, u"a");
  // An empty URI and a null one both mean no namespace, so this test equals the one above.
  const NodeTest sameA(Node::element_string, u"", u"a");
  const NodeTest b(Node::element_string, nullptr, u"b");
  const NodeTest c(Node::element_string, nullptr, u"c");
  const NodeTest id(Node::attribute_string, nullptr, u"id");
  std::unique_ptr<QueryPathNode> root(makeNode(nullptr, QueryPathNode::ROOT));
  QueryPathNode* first = root->appendChild(makeNode(&a, QueryPathNode::CHILD));
  first->appendChild(makeNode(&b, QueryPathNode::CHILD));

  // An equal node whose own children merge recursively: its b into the b there, its c beside it.
  QueryPathNode* again = makeNode(&sameA, QueryPathNode::CHILD);
  // appendChild returns the new b, so the attribute is linked under b and not beside it.
  again->appendChild(makeNode(&b, QueryPathNode::CHILD))->appendChild(makeNode(&id, QueryPathNode::ATTRIBUTE));
  again->appendChild(makeNode(&c, QueryPathNode::CHILD));
  // The return value is the child that was there before. The merged node is no longer the
  // caller's, so it is neither used nor deleted afterwards.
  EXPECT_EQ(root->appendChild(again), first);
  // The same test under another type is another child.
  QueryPathNode* descendant = root->appendChild(makeNode(&a, QueryPathNode::DESCENDANT));
  EXPECT_NE(descendant, first);
  // Both a nodes had a b, but it is written once, with the id that only the second one brought.
  // The c that had no partner follows it.
  EXPECT_EQ(root->toString(),
            "<root uri=\"*\" name=\"*\" nodeType=\"*\">\n"
            "  <child uri=\"\" name=\"a\">\n"
            "    <child uri=\"\" name=\"b\">\n"
            "      <attribute uri=\"\" name=\"id\" nodeType=\"*\"/>\n"
            "    </child>\n"
            "    <child uri=\"\" name=\"c\"/>\n"
            "  </child>\n"
            "  <descendant uri=\"\" name=\"a\"/>\n"
            "</root>\n");
}

// The order of the children tells which call added them. A value mark adds only the descendant
// step, and the result mark after it adds the attribute step behind it. The repeated calls find
// both there and add nothing.
TEST(QueryPathNode, MarkingAddsTheWholeSubtreeOnceAndNothingBelowAttributes) {
  const NodeTest item(Node::element_string, nullptr, u"item");
  const NodeTest id(Node::attribute_string, nullptr, u"id");
  std::unique_ptr<QueryPathNode> child(makeNode(&item, QueryPathNode::CHILD));
  child->markSubtreeValue();
  child->markSubtreeResult();
  child->markSubtreeResult();
  child->markSubtreeValue();
  EXPECT_EQ(child->toString(),
            "<child uri=\"\" name=\"item\">\n"
            "  <descendant uri=\"*\" name=\"*\" nodeType=\"*\"/>\n"
            "  <descendant-attr uri=\"*\" name=\"*\" nodeType=\"*\"/>\n"
            "</child>\n");

  std::unique_ptr<QueryPathNode> result(makeNode(&item, QueryPathNode::CHILD));
  result->markSubtreeResult();
  // A result mark alone adds both steps, the attribute step first, so the order differs from the
  // tree above.
  EXPECT_EQ(result->getFirstChild()->getType(), QueryPathNode::DESCENDANT_ATTR);
  EXPECT_EQ(result->getLastChild()->getType(), QueryPathNode::DESCENDANT);

  // Both attribute types must stay without children, whichever mark is set.
  for (QueryPathNode::Type type : {QueryPathNode::ATTRIBUTE, QueryPathNode::DESCENDANT_ATTR}) {
    std::unique_ptr<QueryPathNode> attribute(makeNode(&id, type));
    attribute->markSubtreeResult();
    attribute->markSubtreeValue();
    EXPECT_EQ(attribute->getFirstChild(), nullptr);
  }
  // A node without a parent is its own root.
  EXPECT_EQ(result->getRoot(), result.get());
  EXPECT_EQ(result->getFirstChild()->getRoot(), result.get());
}

TEST(QueryPathNode, ComparesTestsForContainmentAndTypesForEquality) {
  const NodeTest a(Node::element_string, nullptr, u"a");
  const NodeTest anyElement(Node::element_string, nullptr, nullptr);
  const NodeTest anyNode(nullptr, nullptr, nullptr);
  const NodeTest text(Node::text_string, nullptr, nullptr);
  const NodeTest id(Node::attribute_string, nullptr, u"id");
  NodeTest typed(Node::element_string, nullptr, u"a");
  SequenceType::ItemType anyNodeType(SequenceType::ItemType::ANY_NODE_TEST);
  // An item type makes the test incomparable, even with itself, as the last row expects.
  typed.setItemType(&anyNodeType);
  struct CompareCase {
    const char* name;
    const NodeTestView* first;
    QueryPathNode::Type firstType;
    const NodeTestView* second;
    QueryPathNode::Type secondType;
    // The first two say whether one test accepts no more than the other. In these rows equal is
    // true only where both hold and the types are the same as well.
    bool firstInSecond, secondInFirst, equal;
  };
  const QueryPathNode::Type child = QueryPathNode::CHILD;
  // For example, the name a lies inside any element but not the other way round, so only
  // firstInSecond is true. In the first row both directions hold, yet the types differ and the
  // nodes are not equal.
  const CompareCase cases[] = {
      {"the types are not compared for containment", &a, child, &a, QueryPathNode::DESCENDANT, true, true, false},
      {"a name inside its wildcard", &a, child, &anyElement, child, true, false, false},
      {"no test is every node", nullptr, child, &anyNode, child, true, true, true},
      {"no test is more than any element", nullptr, child, &anyElement, child, false, true, false},
      {"kinds differ", &text, child, &anyElement, child, false, false, false},
      {"an attribute in node()", &id, QueryPathNode::ATTRIBUTE, &anyNode, QueryPathNode::ATTRIBUTE, true, false, false},
      {"item types are never compared", &typed, child, &typed, child, false, false, false},
  };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Two separate nodes are made even where a row gives the same test twice, so the answers come
    // from comparing tests and types, not from one node meeting itself.
    std::unique_ptr<QueryPathNode> first(makeNode(c.first, c.firstType));
    std::unique_ptr<QueryPathNode> second(makeNode(c.second, c.secondType));
    EXPECT_EQ(first->isSubsetOf(second.get()), c.firstInSecond);
    EXPECT_EQ(second->isSubsetOf(first.get()), c.secondInFirst);
    EXPECT_EQ(first->equals(second.get()), c.equal);
  }
}

TEST(QueryPathNode, AnExactStepNamesAnElementOrAnAttribute) {
  const NodeTest a(Node::element_string, nullptr, u"a");
  const NodeTest id(Node::attribute_string, nullptr, u"id");
  const NodeTest text(Node::text_string, nullptr, nullptr);
  NodeTest anyURI(Node::element_string, nullptr, u"a");
  // A null URI alone would leave this test as exact as the first one; the flag is what makes its
  // row a wildcard.
  anyURI.setNamespaceWildcard(true);
  struct ExactCase {
    const NodeTestView* test;
    QueryPathNode::Type type;
    bool wildcard;
  };
  // A step is exact when the kind fits the type, element for child and descendant, attribute for
  // the attribute types, and name and URI are fixed. The id test is therefore exact under
  // ATTRIBUTE but a wildcard under CHILD.
  const ExactCase cases[] = {
      {&a, QueryPathNode::CHILD, false},          {&a, QueryPathNode::DESCENDANT, false},
      {&id, QueryPathNode::ATTRIBUTE, false},     {&id, QueryPathNode::DESCENDANT_ATTR, false},
      {&id, QueryPathNode::CHILD, true},          {&text, QueryPathNode::CHILD, true},
      {&anyURI, QueryPathNode::CHILD, true},      {nullptr, QueryPathNode::ATTRIBUTE, true},
  };
  for (const ExactCase& c : cases) {
    std::unique_ptr<QueryPathNode> node(makeNode(c.test, c.type));
    // The rows have no names, so the node's text form tells which one failed.
    EXPECT_EQ(node->isWildcard(), c.wildcard) << node->toString();
  }
}

}  // namespace
