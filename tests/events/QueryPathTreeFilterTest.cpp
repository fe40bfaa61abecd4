// Document projection: the filter passes exactly the parts of a stream that the path tree reaches.
#include <vantor/events/QueryPathTreeFilter.hpp>

#include <vantor/axis/NodeTest.hpp>
#include <vantor/optimizer/QueryPathNode.hpp>

#include "support/EventRecorder.hpp"

#include <xercesc/util/PlatformUtils.hpp>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Runs small path trees over hand-written event streams and compares what comes out of the filter
// with an expected list. A test builds its tree with step() or root() from the leaves up. It then
// hands the tree and a list of tokens to project(), which puts a filter in front of a recorder,
// lets feed() turn the tokens into handler calls, and ends the stream. Trees point at node tests
// that live in the fixture or the test body, so those must outlive the trees. One test drives the
// filter directly, to give it two roots.
XERCES_CPP_NAMESPACE_USE

namespace {

using Events = std::vector<std::string>;
using Tree = std::unique_ptr<QueryPathNode>;

// Returns a raw pointer. Children are attached before the parent is handed back, so nested calls
// build a whole tree and just the outermost node is put in a Tree.
QueryPathNode* step(QueryPathNode::Type type, const NodeTestView* test,
                    std::initializer_list<QueryPathNode*> children = {}) {
  // Xerces sets fgMemoryManager in XMLPlatformUtils::Initialize, so the platform must be up before
  // a test builds a tree.
  QueryPathNode* node =
      new (XMLPlatformUtils::fgMemoryManager) QueryPathNode(test, type, XMLPlatformUtils::fgMemoryManager);
  for (QueryPathNode* child : children) node->appendChild(child);
  return node;
}

// Feeds a stream written as tokens: "doc" and "/doc"; "<name" or "<p:name{uri}" starts an
// element and "</" ends the innermost; "@name=value"; "xmlns:p=uri"; "#text"; "!comment"; "?target value".
void feed(EventHandler& h, std::initializer_list<std::u16string> tokens) {
  // Keeps what a start token said, so that a bare "</" can repeat the same prefix, URI and name in
  // the end event.
  struct Name {
    std::u16string prefix, uri, local;
  };
  // Stack of the elements still open. A "</" without an open element would call back() on an empty
  // vector, so tokens must not close more than they open. Leaving elements open is allowed.
  std::vector<Name> open;
  // Handlers get null, not an empty string, for a missing prefix or URI. The pointer is borrowed
  // from the argument, which must live through the call.
  auto orNull = [](const std::u16string& s) { return s.empty() ? nullptr : s.c_str(); };
  for (const std::u16string& t : tokens) {
    if (t == u"doc") {
      h.startDocumentEvent(nullptr, nullptr);
    } else if (t == u"/doc") {
      // "/doc" and "</" are matched as whole tokens first. The test on the leading '<' further
      // down would otherwise take "</" for the start of an element named "/".
      h.endDocumentEvent();
    } else if (t == u"</") {
      const Name n = open.back();
      open.pop_back();
      h.endElementEvent(orNull(n.prefix), orNull(n.uri), n.local.c_str(), nullptr, nullptr);
    } else if (t[0] == u'<') {
      Name n;
      std::u16string rest = t.substr(1);
      // The URI is cut off before the colon is looked for, so a colon inside a URI cannot be taken
      // for the end of a prefix. "<p:a{P}" gives URI P, then prefix p and local name a. "<a{}"
      // gives an empty URI, which is sent as null, just like "<a".
      const std::size_t brace = rest.find(u'{');
      if (brace != std::u16string::npos) {
        n.uri = rest.substr(brace + 1, rest.size() - brace - 2);
        rest = rest.substr(0, brace);
      }
      const std::size_t colon = rest.find(u':');
      n.prefix = colon == std::u16string::npos ? u"" : rest.substr(0, colon);
      n.local = colon == std::u16string::npos ? rest : rest.substr(colon + 1);
      open.push_back(n);
      h.startElementEvent(orNull(n.prefix), orNull(n.uri), n.local.c_str());
    } else if (t.rfind(u"xmlns:", 0) == 0) {
      const std::size_t eq = t.find(u'=');
      // For "xmlns:p=P" the '=' is at 7, so the prefix is the one character from 6 and the URI
      // starts at 8. The temporary strings last until the call returns.
      h.namespaceEvent(t.substr(6, eq - 6).c_str(), t.substr(eq + 1).c_str());
    } else if (t[0] == u'@') {
      const std::size_t eq = t.find(u'=');
      h.attributeEvent(nullptr, nullptr, t.substr(1, eq - 1).c_str(), t.substr(eq + 1).c_str(), nullptr, nullptr);
    } else if (t[0] == u'#') {
      h.textEvent(t.substr(1).c_str());
    } else if (t[0] == u'!') {
      h.commentEvent(t.substr(1).c_str());
    } else if (t[0] == u'?') {
      // The token needs a space between target and value: "?p v" has it at 2, giving target p and
      // value v.
      const std::size_t space = t.find(u' ');
      h.piEvent(t.substr(1, space - 1).c_str(), t.substr(space + 1).c_str());
    }
  }
}

Events project(const QueryPathNode* tree, std::initializer_list<std::u16string> tokens) {
  vt::EventRecorder out;
  QueryPathTreeFilter filter(tree, &out);
  feed(filter, tokens);
  // Sends the closing event that shows up as "end" in the expected lists, even for streams that
  // were cut short.
  filter.endEvent();
  return out.events;
}

// Holds the node tests as members, since step() passes their addresses on and the trees are local
// to the test bodies.
class QueryPathTreeFilterTest : public ::testing::Test {
protected:
  const NodeTest document_{Node::document_string, nullptr, nullptr};
  const NodeTest a_{Node::element_string, nullptr, u"a"};
  const NodeTest b_{Node::element_string, nullptr, u"b"};
  const NodeTest c_{Node::element_string, nullptr, u"c"};
  const NodeTest t_{Node::element_string, nullptr, u"t"};
  const NodeTest z_{Node::element_string, nullptr, u"z"};
  const NodeTest id_{Node::attribute_string, nullptr, u"id"};
  // No kind, URI or name is set, so this test accepts text, comments and processing instructions
  // as well as elements.
  const NodeTest anyNode_{nullptr, nullptr, nullptr};
  NodeTest piT_{Node::processing_instruction_string, nullptr, u"t"};

  // Lets the test match on the target name whatever the namespace; this is why piT_ alone is not
  // const.
  void SetUp() override { piT_.setNamespaceWildcard(true); }
  QueryPathNode* root(std::initializer_list<QueryPathNode*> children) {
    return step(QueryPathNode::ROOT, &document_, children);
  }
};

// The text directly inside a is dropped as well, because a has no step below it that asks for
// content.
TEST_F(QueryPathTreeFilterTest, AChildStepKeepsOnlyItsElement) {
  const Tree tree(root({step(QueryPathNode::CHILD, &a_)}));
  EXPECT_EQ(project(tree.get(), {u"doc", u"<a", u"<b", u"</", u"#text", u"<c", u"#more", u"</", u"</", u"/doc"}),
            (Events{"doc", "<a", "</a", "/doc", "end"}));
}

// x and y never come out, although each contains a selected c. A c inside another c still gets its
// own pair of tags.
TEST_F(QueryPathTreeFilterTest, ADescendantStepKeepsItsElementsAtAnyDepth) {
  const Tree tree(root({step(QueryPathNode::DESCENDANT, &c_)}));
  EXPECT_EQ(project(tree.get(), {u"doc", u"<x", u"<c", u"#t", u"</", u"<y", u"<c", u"<c", u"</", u"</", u"</", u"<b",
                                 u"</", u"</", u"/doc"}),
            (Events{"doc", "<c", "</c", "<c", "<c", "</c", "</c", "/doc", "end"}));
}

// b passes through the step for any node, but its attribute and text do not: the steps under a
// reach a's own children and attributes, not those of b.
TEST_F(QueryPathTreeFilterTest, AStepOfAnyKindKeepsTextAndAttributesNeedTheirStep) {
  const Tree tree(root({step(QueryPathNode::CHILD, &a_,
                             {step(QueryPathNode::CHILD, &anyNode_), step(QueryPathNode::ATTRIBUTE, &id_)})}));
  EXPECT_EQ(project(tree.get(), {u"doc", u"<a", u"@id=1", u"@other=2", u"#t", u"!c", u"?p v", u"<b", u"@id=3",
                                 u"#deeper", u"</", u"</", u"/doc"}),
            (Events{"doc", "<a", "@id=1", "text:t", "comment:c", "pi:p v", "<b", "</b", "</a", "/doc", "end"}));
}

// The start of b can be sent only once @id is seen, and it must come out before that attribute. @x
// has already been dropped by then. The parent a and the sibling c, which has no id, stay out.
TEST_F(QueryPathTreeFilterTest, ASelectedAttributeBringsOutItsHeldBackElement) {
  const Tree tree(root({step(QueryPathNode::DESCENDANT_ATTR, &id_)}));
  EXPECT_EQ(project(tree.get(),
                    {u"doc", u"<a", u"<b", u"@x=0", u"@id=1", u"#t", u"</", u"<c", u"@x=2", u"</", u"</", u"/doc"}),
            (Events{"doc", "<b", "@id=1", "</b", "/doc", "end"}));
}

// b matches no step and is sent for its declaration alone, ahead of it; its child c carries none
// and is dropped.
TEST_F(QueryPathTreeFilterTest, ANamespaceDeclarationBringsOutItsElement) {
  const Tree tree(root({step(QueryPathNode::CHILD, &a_)}));
  EXPECT_EQ(project(tree.get(), {u"doc", u"<a", u"<b", u"xmlns:p=P", u"<c", u"</", u"</", u"</", u"/doc"}),
            (Events{"doc", "<a", "<b", "xmlns:p=P", "</b", "</a", "/doc", "end"}));
}

TEST_F(QueryPathTreeFilterTest, WithoutATreeOnlyDocumentsAndNamespaceCarriersPass) {
  EXPECT_EQ(project(nullptr, {u"doc", u"<a", u"@id=1", u"#t", u"<p:b{P}", u"xmlns:p=P", u"#u", u"</", u"</", u"/doc"}),
            (Events{"doc", "<p:b{P}", "xmlns:p=P", "</p:b", "/doc", "end"}));
}

// A held-back ancestor is released when a child step of the level above it
// may lead to what the steps under it select.
TEST_F(QueryPathTreeFilterTest, HeldBackAncestorsAreReleasedWhenAChildStepLeadsThere) {
  // The text of x is wanted (a descendant processing-instruction step named t);
  // x is released because a's child step t may lead there.
  const Tree text(root(
      {step(QueryPathNode::CHILD, &a_, {step(QueryPathNode::CHILD, &t_)}), step(QueryPathNode::DESCENDANT, &piT_)}));
  EXPECT_EQ(project(text.get(), {u"doc", u"<a", u"<x", u"#t", u"</", u"</", u"/doc"}),
            (Events{"doc", "<a", "<x", "text:t", "</x", "</a", "/doc", "end"}));

  // z under x is selected; a descendant-attr step under x means x's attributes may be reached.
  const Tree element(root({step(QueryPathNode::CHILD, &a_), step(QueryPathNode::DESCENDANT_ATTR, &id_),
                           step(QueryPathNode::DESCENDANT, &z_)}));
  EXPECT_EQ(project(element.get(), {u"doc", u"<x", u"<z", u"</", u"</", u"/doc"}),
            (Events{"doc", "<x", "<z", "</z", "</x", "/doc", "end"}));

  // Without such a step, x stays out and z moves up.
  const Tree none(root({step(QueryPathNode::CHILD, &a_), step(QueryPathNode::DESCENDANT, &z_)}));
  // The tokens are the same as for the tree before, so the missing DESCENDANT_ATTR step is what
  // makes x disappear.
  EXPECT_EQ(project(none.get(), {u"doc", u"<x", u"<z", u"</", u"</", u"/doc"}),
            (Events{"doc", "<z", "</z", "/doc", "end"}));
}

TEST_F(QueryPathTreeFilterTest, SeveralRootsAndNamesInNamespaces) {
  const NodeTest pa(Node::element_string, u"P", u"a");
  const Tree first(step(QueryPathNode::CHILD, &pa));
  const Tree second(step(QueryPathNode::CHILD, &b_));
  vt::EventRecorder out;
  QueryPathTreeFilter filter(std::vector<const QueryPathNode*>{first.get(), second.get()}, &out);
  // Calls feed() without endEvent(), so no "end" is expected. An a in no namespace is refused
  // twice, written as "<a" and as "<a{}", because the first root asks for namespace P.
  feed(filter, {u"<a", u"</", u"<p:a{P}", u"#t", u"</", u"<b", u"</", u"<c", u"</", u"<a{}", u"</"});
  EXPECT_EQ(out.events, (Events{"<p:a{P}", "</p:a", "<b", "</b"}));
}

// The input stops with four elements open. The filter invents no end tag for c, and the starts of
// x, y and z are never sent.
TEST_F(QueryPathTreeFilterTest, AStreamCutShortLeavesNothingBehind) {
  const Tree tree(root({step(QueryPathNode::DESCENDANT, &c_)}));
  EXPECT_EQ(project(tree.get(), {u"doc", u"<x", u"<y", u"<c", u"<z"}), (Events{"doc", "<c", "end"}));
}

}  // namespace
