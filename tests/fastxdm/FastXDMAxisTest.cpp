// The thirteen axes of the compact store from element, text, attribute and
// namespace context nodes; node tests on records; the namespace axis's scope.
#include <vantor/axis/NodeTest.hpp>
#include <vantor/fastxdm/FastXDMDocument.hpp>
#include <vantor/fastxdm/FastXDMNodeImpl.hpp>

#include "fastxdm/StoreTestSupport.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <map>
#include <vector>

namespace {

// Checks the axes of the compact store by comparing the labels of the nodes they return, in order.
// The fixture parses one small document and looks up the context nodes from the top down; axis()
// then runs an axis from one of them and turns the result into labels. Labels read "a" for an
// element, "@x" for an attribute, "#text:t1" for text and "#ns:p=urn:p" for a namespace node.
// Reverse axes are expected nearest node first. Tests that need other namespaces or repeated names
// build their own documents.
typedef XQStepEnums X;
typedef std::vector<std::string> Labels;

// Expected last on the namespace axis of an element, although no document here declares the xml
// prefix.
const std::string xmlNS = "#ns:xml=http://www.w3.org/XML/1998/namespace";

class FastXDMAxisTest : public vt::StoreTest {
protected:
  FastXDMAxisTest() {
    // Written without whitespace between the tags, so that no whitespace text nodes turn up in the
    // expected lists.
    doc = parse(
        "<r xmlns:p='urn:p'><a x='1' p:y='2'><b>t1</b><!--c1--><c/></a>"
        "<d><?pi v?><e>t2</e></d></r>");
    r = find(doc, X::CHILD, "r");
    a = find(r, X::CHILD, "a");
    d = find(r, X::CHILD, "d");
    e = find(d, X::CHILD, "e");
    // b has no member of its own, so the way to its text starts at a again.
    t1 = find(find(a, X::CHILD, "b"), X::CHILD, "#text:t1");
    x = find(a, X::ATTRIBUTE, "@x");
    // The prefix is declared on r, but this node is taken from a's namespace axis, so its parent
    // is a.
    p = find(a, X::NAMESPACE, "#ns:p=urn:p");
  }

  // Without a node test, everything on the axis is kept.
  Labels axis(const Node::Ptr& node, X::Axis which, const NodeTest* test = nullptr) {
    return labels(node->getAxisResult(which, test, &context, nullptr));
  }

  Node::Ptr doc, r, a, d, e, t1, x, p;
};

// One row of the table below; context is a key of the contexts map, not a label to search for.
struct AxisCase {
  const char* context;
  X::Axis axis;
  Labels expected;
};

TEST_F(FastXDMAxisTest, EveryAxisFromEveryKindOfContextNode) {
  const Labels afterA = {"d", "#pi:pi", "e", "#text:t2"};
  const Labels insideA = {"b", "#text:t1", "#comment:c1", "c"};
  // An attribute or namespace node comes before its element's children in document order and has
  // no descendants, so its following axis starts inside the element: b, t1, c1 and c, and then
  // what follows a.
  Labels afterAttr = insideA;
  afterAttr.insert(afterAttr.end(), afterA.begin(), afterA.end());
  // The preceding axis leaves out ancestors, attributes and namespace nodes. From e it therefore
  // gives the processing instruction and then a's subtree backwards, ending with a, but neither d
  // nor r.
  const AxisCase cases[] = {
      {"a", X::ANCESTOR, {"r", "#doc"}},
      {"a", X::ANCESTOR_OR_SELF, {"a", "r", "#doc"}},
      {"a", X::ATTRIBUTE, {"@x", "@y"}},
      {"a", X::CHILD, {"b", "#comment:c1", "c"}},
      {"a", X::DESCENDANT, insideA},
      {"a", X::DESCENDANT_OR_SELF, {"a", "b", "#text:t1", "#comment:c1", "c"}},
      {"a", X::FOLLOWING, afterA},
      {"a", X::FOLLOWING_SIBLING, {"d"}},
      {"a", X::NAMESPACE, {"#ns:p=urn:p", xmlNS}},
      {"a", X::PARENT, {"r"}},
      {"a", X::PRECEDING, {}},
      {"a", X::PRECEDING_SIBLING, {}},
      {"a", X::SELF, {"a"}},
      {"e", X::PRECEDING, {"#pi:pi", "c", "#comment:c1", "#text:t1", "b", "a"}},
      {"e", X::PRECEDING_SIBLING, {"#pi:pi"}},
      {"e", X::FOLLOWING, {}},
      {"t1", X::ANCESTOR, {"b", "a", "r", "#doc"}},
      {"t1", X::ANCESTOR_OR_SELF, {"#text:t1", "b", "a", "r", "#doc"}},
      {"t1", X::ATTRIBUTE, {}},
      {"t1", X::CHILD, {}},
      {"t1", X::DESCENDANT, {}},
      {"t1", X::DESCENDANT_OR_SELF, {"#text:t1"}},
      {"t1", X::FOLLOWING, {"#comment:c1", "c", "d", "#pi:pi", "e", "#text:t2"}},
      {"t1", X::FOLLOWING_SIBLING, {}},
      {"t1", X::NAMESPACE, {}},
      {"t1", X::PARENT, {"b"}},
      {"t1", X::PRECEDING, {}},
      {"t1", X::PRECEDING_SIBLING, {}},
      {"t1", X::SELF, {"#text:t1"}},
      {"@x", X::ANCESTOR, {"a", "r", "#doc"}},
      {"@x", X::ANCESTOR_OR_SELF, {"@x", "a", "r", "#doc"}},
      {"@x", X::ATTRIBUTE, {}},
      {"@x", X::CHILD, {}},
      {"@x", X::DESCENDANT, {}},
      {"@x", X::DESCENDANT_OR_SELF, {"@x"}},
      {"@x", X::FOLLOWING, afterAttr},
      {"@x", X::FOLLOWING_SIBLING, {}},
      {"@x", X::NAMESPACE, {}},
      {"@x", X::PARENT, {"a"}},
      {"@x", X::PRECEDING, {}},
      {"@x", X::PRECEDING_SIBLING, {}},
      {"@x", X::SELF, {"@x"}},
      {"ns", X::ANCESTOR, {"a", "r", "#doc"}},
      {"ns", X::ANCESTOR_OR_SELF, {"#ns:p=urn:p", "a", "r", "#doc"}},
      {"ns", X::ATTRIBUTE, {}},
      {"ns", X::CHILD, {}},
      {"ns", X::DESCENDANT, {}},
      {"ns", X::DESCENDANT_OR_SELF, {"#ns:p=urn:p"}},
      {"ns", X::FOLLOWING, afterAttr},
      {"ns", X::FOLLOWING_SIBLING, {}},
      {"ns", X::NAMESPACE, {}},
      {"ns", X::PARENT, {"a"}},
      {"ns", X::PRECEDING, {}},
      {"ns", X::PRECEDING_SIBLING, {}},
      {"ns", X::SELF, {"#ns:p=urn:p"}},
  };
  // Looked up with at(), which throws on a misspelt key instead of handing back a null node.
  const std::map<std::string, Node::Ptr> contexts = {{"a", a}, {"e", e}, {"t1", t1}, {"@x", x}, {"ns", p}};
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(std::string(c.context) + " axis " + std::to_string(c.axis));
    EXPECT_EQ(axis(contexts.at(c.context), c.axis), c.expected);
  }
}

TEST_F(FastXDMAxisTest, NodeTestsAreAppliedToRecords) {
  NodeTest named(Node::element_string, nullptr, u"c");
  NodeTest text(Node::text_string, nullptr, nullptr);
  NodeTest withChildren(nullptr, nullptr, nullptr);
  // Selects by kind, not by content: the list expected below includes the empty element c, but no
  // text, comment or processing instruction.
  withChildren.setHasChildren(true);
  NodeTest pi(Node::processing_instruction_string, nullptr, u"pi");
  pi.setNamespaceWildcard(true);
  NodeTest attrY(Node::attribute_string, u"urn:p", u"y");
  // No kind is given, so this test could match an element too. On the way up from @x the name
  // alone rules out a, r and the document.
  NodeTest anyAttrNamed(nullptr, nullptr, u"x");
  anyAttrNamed.setNamespaceWildcard(true);

  EXPECT_EQ(axis(r, X::DESCENDANT, &named), (Labels{"c"}));
  EXPECT_EQ(axis(r, X::DESCENDANT, &text), (Labels{"#text:t1", "#text:t2"}));
  EXPECT_EQ(axis(doc, X::DESCENDANT_OR_SELF, &withChildren), (Labels{"#doc", "r", "a", "b", "c", "d", "e"}));
  EXPECT_EQ(axis(d, X::CHILD, &pi), (Labels{"#pi:pi"}));
  EXPECT_EQ(axis(a, X::ATTRIBUTE, &attrY), (Labels{"@y"}));
  EXPECT_EQ(axis(x, X::ANCESTOR_OR_SELF, &anyAttrNamed), (Labels{"@x"}));
  EXPECT_EQ(axis(x, X::ANCESTOR_OR_SELF, &named), (Labels{}));
  EXPECT_EQ(axis(x, X::SELF, &text), (Labels{}));
}

TEST_F(FastXDMAxisTest, TheNamespaceAxisWalksOutwardAndUndeclaredPrefixesHide) {
  const Node::Ptr inner = parse("<a xmlns:p='u1' xmlns='urn:d'><b xmlns='' xmlns:p='u2' xmlns:q='u3'/></a>");
  const Node::Ptr b = find(find(inner, X::CHILD, "a"), X::CHILD, "b");
  // The nearest binding wins: p is u2 from b, not u1 from a. The empty xmlns on b removes the
  // default namespace, so no entry with an empty prefix is expected.
  EXPECT_EQ(axis(b, X::NAMESPACE), (Labels{"#ns:p=u2", "#ns:q=u3", xmlNS}));

  // A binding that only a prefixed attribute implies.
  FastXDMDocument::Ptr built(new FastXDMDocument(context.getMemoryManager()));
  built->startElementEvent(nullptr, u"urn:d", u"e");
  // No namespaceEvent is sent for s or for the default namespace. Both bindings must come from the
  // names of the attribute and the element.
  built->attributeEvent(u"s", u"urn:s", u"z", u"1", nullptr, nullptr);
  built->endElementEvent(nullptr, u"urn:d", u"e", nullptr, nullptr);
  built->endEvent();
  // No startDocumentEvent was sent, so record 0 is the element itself.
  const Node::Ptr element(new FastXDMNodeImpl(built, built->getNode(0)));
  EXPECT_EQ(axis(element, X::NAMESPACE), (Labels{"#ns:=urn:d", "#ns:s=urn:s", xmlNS}));
}

TEST_F(FastXDMAxisTest, AFilteredNamespaceWalkKeepsTheUnfilteredNumbering) {
  NodeTest xml(nullptr, nullptr, u"xml");
  xml.setNamespaceWildcard(true);
  const std::vector<Node::Ptr> filtered = nodes(a->getAxisResult(X::NAMESPACE, &xml, &context, nullptr));
  const std::vector<Node::Ptr> all = nodes(a->getAxisResult(X::NAMESPACE, nullptr, &context, nullptr));
  ASSERT_EQ(filtered.size(), 1u);
  ASSERT_EQ(all.size(), 2u);
  // The filtered walk returns only xml, which is second in the full list. It must equal that
  // second node and not the first, so skipped bindings still have to be counted.
  EXPECT_TRUE(filtered[0]->equals(all[1]));
  EXPECT_FALSE(filtered[0]->equals(all[0]));
}

}  // namespace

// Tests by one exact name compare the records' names directly; the
// attribute axis finds each element's attributes through its link.
TEST_F(FastXDMAxisTest, ExactNamesMatchByNamespaceAndLocalName) {
  // The children of s give "1 2 - - 4 -" when nothing is filtered: k, q:k, the text, m, the k
  // whose a comes after b, and a q:k without attributes.
  const Node::Ptr s = find(parse("<s xmlns:q='urn:q'><k a='1'/><q:k a='2'/>t<m/><k b='3' a='4'/><q:k/></s>"),
                           X::CHILD, "s");
  NodeTest attrA(Node::attribute_string, nullptr, u"a");
  // The @a of each node, "-" for none.
  const auto values = [&](Result nodes) {
    std::string out;
    // The parameter hides the fixture's nodes() helper, hence the explicit this.
    for (const Node::Ptr& node : this->nodes(nodes)) {
      const std::vector<Node::Ptr> found = this->nodes(node->getAxisResult(X::ATTRIBUTE, &attrA, &context, nullptr));
      out += (out.empty() ? "" : " ") + (found.empty() ? std::string("-") : vt::utf8(found[0]->dmStringValue(&context)));
    }
    return out;
  };
  NodeTest k(Node::element_string, nullptr, u"k");
  NodeTest qk(Node::element_string, u"urn:q", u"k");
  NodeTest m(Node::element_string, nullptr, u"m");
  EXPECT_EQ(values(s->getAxisResult(X::CHILD, nullptr, &context, nullptr)), "1 2 - - 4 -");
  EXPECT_EQ(values(s->getAxisResult(X::CHILD, &k, &context, nullptr)), "1 4");
  EXPECT_EQ(values(s->getAxisResult(X::CHILD, &qk, &context, nullptr)), "2 -");
  EXPECT_EQ(values(s->getAxisResult(X::DESCENDANT, &m, &context, nullptr)), "-");
  // A test whose URI was never resolved takes the default element namespace.
  context.setDefaultElementAndTypeNS(u"urn:q");
  // The same test k gave "1 4" before the default was set and now picks the two q:k elements. The
  // attribute test also has no URI but still finds a='2', so the default is not applied to
  // attributes.
  EXPECT_EQ(values(s->getAxisResult(X::CHILD, &k, &context, nullptr)), "2 -");
}
