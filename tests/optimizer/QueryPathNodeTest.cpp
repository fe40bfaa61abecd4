// Projection-tree nodes: the wildcard questions the filter asks, linking, and the text form.
#include <vantor/optimizer/QueryPathNode.hpp>

#include <vantor/axis/NodeTest.hpp>
#include <vantor/schema/SequenceType.hpp>

#include "support/TestSupport.hpp"

#include <xercesc/util/PlatformUtils.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

XERCES_CPP_NAMESPACE_USE

namespace {


QueryPathNode* makeNode(const NodeTestView* test, QueryPathNode::Type type) {
  return new (XMLPlatformUtils::fgMemoryManager) QueryPathNode(test, type, XMLPlatformUtils::fgMemoryManager);
}

struct WildcardCase {
  const char* name;
  const NodeTestView* test;
  bool wildName, wildURI, wildKind;
  const char* localname;  // getName, when the name is not a wildcard
  const char* uri;        // getURI, when the URI is not a wildcard
};

TEST(QueryPathNode, AnswersTheWildcardQuestionsFromItsTest) {
  const NodeTest a(Node::element_string, u"U", u"a");
  NodeTest anyA(Node::element_string, nullptr, u"a");
  anyA.setNamespaceWildcard(true);
  const NodeTest anyElement(Node::element_string, nullptr, nullptr);
  const NodeTest anyNode(nullptr, nullptr, nullptr);
  const NodeTest text(Node::text_string, nullptr, nullptr);
  NodeTest pi(Node::processing_instruction_string, nullptr, u"t");
  pi.setNamespaceWildcard(true);
  NodeTest typed(Node::element_string, u"U", u"a");
  SequenceType::ItemType anyNodeType(SequenceType::ItemType::ANY_NODE_TEST);
  typed.setItemType(&anyNodeType);
  NodeTest noKind(nullptr, u"U", u"a");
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
    EXPECT_EQ(node->getName() == nullptr, c.wildName);
    EXPECT_EQ(node->getURI() == nullptr, c.wildURI);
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
  EXPECT_EQ(root->toString(0),
            "<root uri=\"*\" name=\"*\" nodeType=\"*\">\n  <child uri=\"\" name=\"item\"/>\n</root>\n");

  child->appendChild(makeNode(&id, QueryPathNode::ATTRIBUTE));
  child->appendChild(makeNode(nullptr, QueryPathNode::DESCENDANT_ATTR));
  child->appendChild(makeNode(nullptr, QueryPathNode::DESCENDANT));
  child->appendChild(makeNode(&item, static_cast<QueryPathNode::Type>(7)));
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
  QueryPathNode* first = a->appendChild(makeNode(nullptr, QueryPathNode::CHILD));
  QueryPathNode* middle = a->appendChild(makeNode(nullptr, QueryPathNode::DESCENDANT));
  QueryPathNode* last = a->appendChild(makeNode(nullptr, QueryPathNode::ATTRIBUTE));
  EXPECT_EQ(a->appendChild(middle), middle) << "a node that is already a child stays where it is";
  EXPECT_EQ(a->getFirstChild(), first);
  EXPECT_EQ(first->getNextSibling(), middle);
  EXPECT_EQ(middle->getNextSibling(), last);
  EXPECT_EQ(last->getPreviousSibling(), middle);
  EXPECT_EQ(a->getLastChild(), last);

  EXPECT_EQ(b->appendChild(middle), middle);
  EXPECT_EQ(middle->getParent(), b.get());
  EXPECT_EQ(middle->getPreviousSibling(), nullptr);
  EXPECT_EQ(middle->getNextSibling(), nullptr);
  EXPECT_EQ(first->getNextSibling(), last);
  EXPECT_EQ(last->getPreviousSibling(), first);

  a->removeChild(first, /*destroy=*/true);
  EXPECT_EQ(a->getFirstChild(), last);
  a->removeChild(last, /*destroy=*/false);
  EXPECT_EQ(a->getFirstChild(), nullptr);
  EXPECT_EQ(a->getLastChild(), nullptr);
  EXPECT_EQ(last->getParent(), nullptr);
  delete last;
  // Deleting b deletes middle with it (the sanitizer run checks for leaks).
}

}  // namespace
