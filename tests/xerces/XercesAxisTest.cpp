// The DOM store's axes over an application's DOM: entity references
// transparent wherever they stand, document types invisible, namespace
// declarations no attributes, namespace nodes made with their scope.
#include <vantor/axis/NodeTest.hpp>
#include <vantor/items/Node.hpp>

#include "support/TestSupport.hpp"
#include "xerces/DOMStoreTest.hpp"

#include <xercesc/util/XMLUni.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Runs axes from chosen nodes of one parsed document and compares the nodes they yield with
// literal lists of labels. The fixture loads that document and its element R; a test walks down to
// a start node by name, calls getAxisResult through the axis helper, and compares the labels.
// Order counts in these comparisons, and reverse axes are expected to give the nearest node first.
// gtest makes a new fixture for each test, so no test sees the nodes of another.
XERCES_CPP_NAMESPACE_USE

namespace {

typedef XQStepEnums X;
typedef std::vector<std::string> Labels;

const std::string xmlNS = "#ns:xml=http://www.w3.org/XML/1998/namespace";
const std::string xsiNS = "#ns:xsi=http://www.w3.org/2001/XMLSchema-instance";

class XercesAxisTest : public vt::DOMStoreTest {
protected:
  // The body sets doc before r, because r is looked up as a child of doc.
  XercesAxisTest() {
    doc = application();
    r = find(doc, X::CHILD, "R");
  }

  Node::Ptr child(const Node::Ptr& node, const char* name) { return find(node, X::CHILD, name); }
  // With a null test the axis gives all its nodes. Otherwise the test goes to the store with the
  // axis, so the store does the filtering and not this helper.
  Labels axis(const Node::Ptr& node, X::Axis which, const NodeTest* test = nullptr) {
    return labels(node->getAxisResult(which, test, &context, nullptr));
  }

  Node::Ptr doc, r;
};

struct AxisCase {
  const char* what;
  // The start node of the axis, not the query context that the fixture's helpers pass as &context.
  Node::Ptr context;
  X::Axis axis;
  Labels expected;
};

TEST_F(XercesAxisTest, EntityReferencesAreTransparentWhereverTheyStand) {
  const Node::Ptr middle = child(r, "middle");
  const Node::Ptr inMiddle = child(middle, "b");
  const AxisCase cases[] = {
      {"a reference first", child(r, "first"), X::CHILD, {"b", "#text:tail"}},
      {"a reference in the middle", middle, X::CHILD, {"#text:head", "b", "#text:tail"}},
      {"a reference last", child(r, "last"), X::CHILD, {"#text:head", "b"}},
      {"a reference to text", child(r, "text"), X::CHILD, {"#text:words"}},
      {"descendants through a reference", child(r, "first"), X::DESCENDANT, {"b", "#text:in", "#text:tail"}},
      {"the parent of referenced content", inMiddle, X::PARENT, {"middle"}},
      {"its ancestors", inMiddle, X::ANCESTOR, {"middle", "R", "#doc"}},
      {"its following siblings", inMiddle, X::FOLLOWING_SIBLING, {"#text:tail"}},
      {"its preceding siblings", inMiddle, X::PRECEDING_SIBLING, {"#text:head"}},
      {"the document type is invisible", doc, X::CHILD, {"R"}},
      {"the ancestors of a document", doc, X::ANCESTOR_OR_SELF, {"#doc"}},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(axis(c.context, c.axis), c.expected);
  }
  // The string value runs straight through the reference: head, then in from the b inside it, then
  // tail.
  EXPECT_EQ(vt::utf8(child(r, "middle")->dmStringValue(&context)), "headintail");
}

TEST_F(XercesAxisTest, PrecedingAndFollowingLeaveOutAncestorsAndDescendants) {
  const Node::Ptr b2 = child(child(r, "B"), "b2");
  // Reverse document order: the sibling b1 first, then back to a2, a1 and A. B and R also start
  // before b2 but contain it, so they are missing.
  EXPECT_EQ(axis(b2, X::PRECEDING), (Labels{"b1", "a2", "a1", "A"}));
  const Node::Ptr att = child(r, "att");
  // The owner element's descendants follow its attributes and namespace nodes.
  for (const Node::Ptr& start : {find(att, X::ATTRIBUTE, "@x"), find(att, X::NAMESPACE, "#ns:q=urn:q")}) {
    SCOPED_TRACE(label(start));
    const Labels following = axis(start, X::FOLLOWING);
    // The next check adds 3 to begin(), so a shorter list has to end the test here.
    ASSERT_GE(following.size(), 3u);
    EXPECT_EQ(Labels(following.begin(), following.begin() + 3), (Labels{"kid", "u", "v"}));
    // The owner element acts as the parent of both start nodes, so att leads the list.
    EXPECT_EQ(axis(start, X::ANCESTOR), (Labels{"att", "R", "#doc"}));
  }
}

TEST_F(XercesAxisTest, NamespaceDeclarationsAreNoAttributes) {
  const Node::Ptr att = child(r, "att");
  // xmlnsfoo only begins with the letters of a declaration. Matching the name by those letters
  // alone would lose this ordinary attribute.
  EXPECT_EQ(axis(att, X::ATTRIBUTE), (Labels{"@y", "@x", "@xmlnsfoo"}));
  NodeTest anyAttribute(Node::attribute_string, nullptr, nullptr);
  EXPECT_EQ(axis(att, X::ATTRIBUTE, &anyAttribute), (Labels{"@y", "@x", "@xmlnsfoo"}));

  // Named tests look the attribute up; a declaration is not found that way either.
  struct Named {
    const XMLCh* uri;
    const XMLCh* name;
    Labels expected;
  };
  // With a name given, a null URI means no namespace: y is found under urn:p but not under null.
  // The last two rows ask for declarations, by plain name and by the xmlns namespace.
  const Named named[] = {
      {nullptr, u"x", {"@x"}}, {nullptr, u"xmlnsfoo", {"@xmlnsfoo"}}, {u"urn:p", u"y", {"@y"}}, {nullptr, u"y", {}},
      {nullptr, u"xmlns", {}}, {XMLUni::fgXMLNSURIName, u"q", {}},
  };
  for (const Named& n : named) {
    SCOPED_TRACE(vt::utf8(n.name));
    NodeTest test(Node::attribute_string, n.uri, n.name);
    EXPECT_EQ(axis(att, X::ATTRIBUTE, &test), n.expected);
  }
}

TEST_F(XercesAxisTest, NamespaceNodesComeNearestFirstWithTheirScope) {
  const Node::Ptr u = child(r, "u");
  // The xml binding ends each list without being declared, so the plain element still has one
  // node. The undeclaration on v removes the default binding altogether instead of leaving a node
  // with an empty URI.
  const AxisCase cases[] = {
      {"declarations and prefixed names", child(r, "att"), X::NAMESPACE, {"#ns:p=urn:p", "#ns:q=urn:q", xsiNS, xmlNS}},
      {"a default namespace", u, X::NAMESPACE, {"#ns:=urn:d", "#ns:p=urn:p", xsiNS, xmlNS}},
      {"an undeclaration hides it", child(u, "v"), X::NAMESPACE, {"#ns:p=urn:p", xsiNS, xmlNS}},
      {"no declarations at all", find(applicationFromText("<plain/>"), X::CHILD, "plain"), X::NAMESPACE, {xmlNS}},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(axis(c.context, c.axis), c.expected);
  }
  // The name in a namespace test is the prefix, so this picks one of the four nodes of att.
  NodeTest prefixP(Node::namespace_string, nullptr, u"p");
  EXPECT_EQ(axis(child(r, "att"), X::NAMESPACE, &prefixP), (Labels{"#ns:p=urn:p"}));
}

TEST_F(XercesAxisTest, KindsWithoutAnAxisGiveNothing) {
  const Node::Ptr text = find(child(r, "first"), X::CHILD, "#text:tail");
  const Node::Ptr attr = find(child(r, "att"), X::ATTRIBUTE, "@x");
  // An axis that does not apply to a kind gives an empty result, not an error. The attribute x has
  // no siblings, although att carries others.
  EXPECT_EQ(axis(text, X::ATTRIBUTE), Labels{});
  EXPECT_EQ(axis(attr, X::CHILD), Labels{});
  EXPECT_EQ(axis(doc, X::NAMESPACE), Labels{});
  EXPECT_EQ(axis(attr, X::FOLLOWING_SIBLING), Labels{});
}

}  // namespace
