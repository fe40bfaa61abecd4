// Compact-store nodes: identity and document order within and across
// documents, the data-model accessors, base URIs and serialisation.
#include <vantor/fastxdm/FastXDMAttributeNodeImpl.hpp>
#include <vantor/fastxdm/FastXDMNamespaceNodeImpl.hpp>
#include <vantor/fastxdm/FastXDMNodeImpl.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/runtime/Sequence.hpp>

#include "fastxdm/StoreTestSupport.hpp"
#include "support/TestItems.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Parses small XML texts into the compact store and checks what its nodes report about themselves.
// Nodes are reached through the fixture's find(), which picks them by label along an axis, or
// through inOrder(), which lists a whole tree. The order tests compare nodes pairwise against
// their expected positions, while the other tests read accessors on single nodes. Nodes, accessors
// and comparisons all work through the fixture's one context.
typedef XQStepEnums X;

class FastXDMNodeTest : public vt::StoreTest {
protected:
  // Every node of `doc` in document order: each element, then its
  // namespace nodes, its attributes and its children.
  std::vector<Node::Ptr> inOrder(const Node::Ptr& node) {
    // The node itself goes in first, so a parent always has a lower index than anything found
    // below it. The order test relies on these indexes as the expected document order.
    std::vector<Node::Ptr> out{node};
    for (const Node::Ptr& ns : nodes(node->getAxisResult(X::NAMESPACE, nullptr, &context, nullptr))) out.push_back(ns);
    for (const Node::Ptr& attr : nodes(node->dmAttributes(&context, nullptr))) out.push_back(attr);
    for (const Node::Ptr& child : nodes(node->dmChildren(&context, nullptr))) {
      // The recursion returns the child's whole subtree, so everything under one child is appended
      // before its next sibling is visited.
      const std::vector<Node::Ptr> below = inOrder(child);
      out.insert(out.end(), below.begin(), below.end());
    }
    return out;
  }
};

TEST_F(FastXDMNodeTest, IdentityAndDocumentOrderWithinAndAcrossDocuments) {
  // The expected total of 16 counts the implicit xml namespace node on each element. This document
  // gives 11: the document, e, its 2 namespace nodes, 2 attributes, c, its 2 namespace nodes, the
  // text and the comment. The second gives 5: the document, f, 1 namespace node, g and the text.
  const Node::Ptr one = parse("<e xmlns:p='urn:p' a='1' p:b='2'><c>t</c><!--x--></e>", "mem:one");
  const Node::Ptr two = parse("<f g='3'>u</f>", "mem:two");
  std::vector<Node::Ptr> all = inOrder(one);
  // Which document comes first is not fixed, so lessThan on the two document nodes decides at
  // which end the second list is joined. Either way, index order is then the expected order.
  const std::vector<Node::Ptr> second = inOrder(two);
  // Documents are ordered as a whole, one before the other.
  if (two->lessThan(one, &context)) {
    all.insert(all.begin(), second.begin(), second.end());
  } else {
    all.insert(all.end(), second.begin(), second.end());
  }
  ASSERT_EQ(all.size(), 16u);
  std::vector<std::string> kinds;
  for (const Node::Ptr& n : all) kinds.push_back(label(n));
  SCOPED_TRACE(::testing::PrintToString(kinds));
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Every ordered pair is tried, including a node against itself, where both order checks must
    // be false and equals must be true.
    for (std::size_t j = 0; j < all.size(); ++j) {
      SCOPED_TRACE(std::to_string(i) + " against " + std::to_string(j));
      EXPECT_EQ(all[i]->lessThan(all[j], &context), i < j);
      EXPECT_EQ(all[i]->uniqueLessThan(all[j], &context), i < j);
      EXPECT_EQ(all[i]->equals(all[j]), i == j);
    }
  }
  // Separately made objects for the same node are the same node; the order
  // is a strict weak order, so sorting a shuffled copy gives it back.
  const std::vector<Node::Ptr> again = inOrder(one);
  // Index 3 is a namespace node of e: 0 is the document, 1 is e, and 2 and 3 are its namespace
  // nodes. Both sides come from separate walks, so equality cannot depend on reusing the objects
  // in all.
  EXPECT_TRUE(again[3]->equals(inOrder(one)[3]));
  // The shuffled copy is the exact reverse, so each pair of distinct nodes starts out in the wrong
  // order.
  std::vector<Node::Ptr> shuffled(all.rbegin(), all.rend());
  std::stable_sort(shuffled.begin(), shuffled.end(),
                   [&](const Node::Ptr& l, const Node::Ptr& r) { return l->lessThan(r, &context); });
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_TRUE(shuffled[i]->equals(all[i]));
}

TEST_F(FastXDMNodeTest, ElementsComeBeforeTheirNamespacesAttributesAndChildren) {
  const Node::Ptr e = find(parse("<e xmlns:p='urn:p' a='1'><c/></e>"), X::CHILD, "e");
  const Node::Ptr ns = find(e, X::NAMESPACE, "#ns:p=urn:p");
  const Node::Ptr attr = find(e, X::ATTRIBUTE, "@a");
  const Node::Ptr child = find(e, X::CHILD, "c");
  // The array is written in the expected order, so i < j is the right answer for each pair, such
  // as true for ns against attr (1, 2) and false the other way round.
  const Node::Ptr chain[] = {e, ns, attr, child};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      SCOPED_TRACE(std::to_string(i) + " < " + std::to_string(j));
      EXPECT_EQ(chain[i]->lessThan(chain[j], &context), i < j);
    }
  }
}

TEST_F(FastXDMNodeTest, ParentlessNodesAndNodesOfOtherStores) {
  const Node::Ptr e = find(parse("<e/>"), X::CHILD, "e");
  // Both namespace nodes have the same prefix and URI but no parent element. With equal content
  // and no place in a document, only the identity of the objects tells them apart.
  const Node::Ptr lone(new FastXDMNamespaceNodeImpl(FastXDMNodeImpl::Ptr(), u"p", u"urn:p", 0));
  const Node::Ptr other(new FastXDMNamespaceNodeImpl(FastXDMNodeImpl::Ptr(), u"p", u"urn:p", 0));
  EXPECT_TRUE(lone->equals(lone));
  EXPECT_FALSE(lone->equals(other));
  EXPECT_TRUE(lone->lessThan(e, &context));
  EXPECT_FALSE(e->lessThan(lone, &context));
  // The order between two parentless nodes is left open, but exactly one direction must hold;
  // otherwise they would be neither equal nor ordered.
  EXPECT_NE(lone->lessThan(other, &context), other->lessThan(lone, &context));
  EXPECT_TRUE(lone->root(&context)->equals(lone));

  // Nodes of another store sort after this store's, in both directions.
  const Node::Ptr foreign(new vt::TestNode(Node::element_string, 0));
  EXPECT_TRUE(e->lessThan(foreign, &context));
  EXPECT_FALSE(e->equals(foreign));
}

TEST_F(FastXDMNodeTest, Accessors) {
  const Node::Ptr doc = parse("<?t pv?><e xmlns='urn:d' a='v'>x<f>y</f><!--c--></e>", "file:///base/doc.xml");
  const Node::Ptr e = find(doc, X::CHILD, "e");
  const Node::Ptr text = find(e, X::CHILD, "#text:x");
  const Node::Ptr pi = find(doc, X::CHILD, "#pi:t");
  const Node::Ptr attr = find(e, X::ATTRIBUTE, "@a");

  // The string value joins the text descendants only, x and y, so the comment's c and the
  // processing instruction's pv are left out.
  EXPECT_EQ(vt::utf8(doc->dmStringValue(&context)), "xy");
  EXPECT_EQ(vt::utf8(e->dmStringValue(&context)), "xy");
  EXPECT_EQ(vt::utf8(pi->dmStringValue(&context)), "pv");
  EXPECT_EQ(vt::utf8(e->dmNodeName(&context)->getURI()), "urn:d");
  EXPECT_EQ(vt::utf8(pi->dmNodeName(&context)->getName()), "t");
  EXPECT_TRUE(text->dmNodeName(&context).isNull());
  // The document is parsed without a schema, so the element is untyped and the text and attribute
  // are untypedAtomic.
  EXPECT_EQ(vt::utf8(e->dmTypeName(&context)->getName()), "untyped");
  EXPECT_EQ(vt::utf8(text->dmTypeName(&context)->getName()), "untypedAtomic");
  EXPECT_EQ(vt::utf8(attr->dmTypeName(&context)->getName()), "untypedAtomic");
  // An element that is not nilled answers false, whereas a node kind that cannot be nilled answers
  // with a null pointer.
  EXPECT_FALSE(e->dmNilled(&context)->isTrue());
  EXPECT_TRUE(text->dmNilled(&context).isNull());
  EXPECT_FALSE(text->dmIsId(&context)->isTrue());
  EXPECT_FALSE(attr->dmIsId(&context)->isTrue());
  EXPECT_EQ(vt::utf8(doc->dmDocumentURI(&context).first()->asString(&context)), "file:///base/doc.xml");
  EXPECT_TRUE(e->dmDocumentURI(&context).isEmpty());
  EXPECT_TRUE(find(e, X::PARENT, "#doc")->equals(doc));
  EXPECT_TRUE(doc->dmParent(&context).isNull());
  EXPECT_TRUE(attr->root(&context)->equals(doc));
  EXPECT_EQ(vt::errorReason([&] { pi->getTypeName(); }),
            "Tried to get type information on Node other than element, attribute or text");
  EXPECT_EQ(vt::errorReason([&] { find(e, X::NAMESPACE, "#ns:=urn:d")->getTypeURI(); }),
            "Tried to get type informations on Node other than DOMElement, DOMAttribute or DOMText");
  // The braces are empty because a default namespace declaration does not apply to unprefixed
  // attributes: a is in no namespace although e is in urn:d.
  EXPECT_EQ(vt::utf8(attr->asString(&context)), "{}a=\"v\"");
  EXPECT_EQ(vt::utf8(find(e, X::NAMESPACE, "#ns:=urn:d")->asString(&context)), "[=\"urn:d\"]");
  // The declaration stands on e in the source, but f written on its own must carry it to keep its
  // name in urn:d.
  EXPECT_EQ(serialise(find(e, X::CHILD, "f")), "<f xmlns=\"urn:d\">y</f>");
}

TEST_F(FastXDMNodeTest, NamesNeedNoNamespaceThatIsAValidAnyURI) {
  // XML accepts "pnru:" as a namespace name; the item factory's anyURI check does not.
  const Node::Ptr e = find(parse("<p:e xmlns:p='pnru:' p:a='1'/>"), X::CHILD, "p:e");
  EXPECT_EQ(vt::utf8(e->dmNodeName(&context)->getURI()), "pnru:");
  // The label of an attribute leaves out the prefix, so p:a is looked up as @a, while the element
  // above needs its full p:e.
  EXPECT_EQ(vt::utf8(find(e, X::ATTRIBUTE, "@a")->dmNodeName(&context)->getURI()), "pnru:");
}

TEST_F(FastXDMNodeTest, BaseURIs) {
  const Node::Ptr doc = parse(
      "<r><a xml:base='sub/'><b xml:base='x.xml'>t</b></a><c xml:base='a b'><d/></c><e/></r>",
      "file:///base/doc.xml");
  const Node::Ptr r = find(doc, X::CHILD, "r");
  const Node::Ptr a = find(r, X::CHILD, "a");
  const Node::Ptr b = find(a, X::CHILD, "b");
  // An empty sequence becomes "()", so a missing base URI shows up as a plain string mismatch.
  auto base = [&](const Node::Ptr& n) {
    const Sequence s = n->dmBaseURI(&context);
    return s.isEmpty() ? std::string("()") : vt::utf8(s.first()->asString(&context));
  };
  EXPECT_EQ(base(doc), "file:///base/doc.xml");
  EXPECT_EQ(base(find(r, X::CHILD, "e")), "file:///base/doc.xml");
  EXPECT_EQ(base(a), "file:///base/sub/");
  EXPECT_EQ(base(b), "file:///base/sub/x.xml");
  // Text and attribute nodes take the base of their parent element, which holds even for the
  // xml:base attribute itself.
  EXPECT_EQ(base(find(b, X::CHILD, "#text:t")), "file:///base/sub/x.xml");
  EXPECT_EQ(base(find(b, X::ATTRIBUTE, "@base")), "file:///base/sub/x.xml");
  // A combination that makes no URI keeps the attribute's text.
  EXPECT_EQ(base(find(find(r, X::CHILD, "c"), X::CHILD, "d")), "a b");
}

}  // namespace
