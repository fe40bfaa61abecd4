// DOM-store nodes: interface tags, kinds and names, base URIs, event
// streams and serialisation, identity and document order within and across
// the stores.
#include <vantor/context/impl/XQContextImpl.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/fastxdm/FastXDMConfiguration.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/xerces/XercesConfiguration.hpp>
#include <vantor/xerces/XercesNodeImpl.hpp>

#include "support/EventRecorder.hpp"
#include "support/TestSupport.hpp"
#include "xerces/DOMStoreTest.hpp"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Checks what single nodes of the DOM store report about themselves and how they compare with each
// other. Most tests parse a small document of their own, pick nodes by label, and compare kinds,
// names, base URIs or recorded events with literal values. The order tests start with two wrappers
// of one DOM node, go on to all pairs of nodes in a tree and to a tree changed after it was
// compared, and end with a sort over nodes of two stores.
XERCES_CPP_NAMESPACE_USE

namespace {

typedef XQStepEnums X;
typedef std::vector<std::string> Labels;

class XercesNodeTest : public vt::DOMStoreTest {
protected:
  // A node without a base URI gives an empty sequence. It is turned into the text (none), so that
  // it cannot be confused with a URI that is an empty string.
  std::string baseURI(const Node::Ptr& node) {
    const Sequence base = node->dmBaseURI(&context);
    return base.isEmpty() ? "(none)" : vt::utf8(base.first()->asString(&context));
  }

  Labels events(const Node::Ptr& node, bool preserveNamespaces) {
    vt::EventRecorder recorder;
    node->generateEvents(&recorder, &context, preserveNamespaces, false);
    return recorder.events;
  }

  // The tag gXerces asks for the DOM node behind the wrapper, which is what makes the cast valid.
  const DOMNode* domOf(const Node::Ptr& node) {
    return static_cast<const DOMNode*>(node->getInterface(XercesConfiguration::gXerces));
  }
};

TEST_F(XercesNodeTest, InterfaceTagsMatchByAddressOrCharacters) {
  const Node::Ptr doc = applicationFromText("<r/>");
  // These copies have addresses of their own, so only a comparison of characters can match them
  // with gXerces and gVantor.
  const std::u16string xerces = u"Xerces", vantor = u"Vantor";
  EXPECT_NE(domOf(doc), nullptr);
  // The tag decides which object comes back: the DOM node for Xerces, the wrapper itself for
  // Vantor. A null or unknown tag gives null.
  EXPECT_EQ(doc->getInterface(xerces.c_str()), domOf(doc));
  EXPECT_EQ(doc->getInterface(Item::gVantor), doc.get());
  EXPECT_EQ(doc->getInterface(vantor.c_str()), doc.get());
  EXPECT_EQ(doc->getInterface(nullptr), nullptr);
  EXPECT_EQ(doc->getInterface(u"fastxdm"), nullptr);
}

TEST_F(XercesNodeTest, KindsAndNamesFromTheDOM) {
  const Node::Ptr doc = applicationFromText("<?pi data?><p:r xmlns:p='urn:p' a='1'>t<!--c--><![CDATA[d]]></p:r>");
  const Node::Ptr r = find(doc, X::CHILD, "p:r");
  EXPECT_EQ(doc->dmNodeKind(), Node::document_string);
  EXPECT_EQ(r->dmNodeKind(), Node::element_string);
  EXPECT_EQ(vt::utf8(r->dmNodeName(&context)->getURI()), "urn:p");
  // The CDATA section counts as a text node. It stays apart from t because the comment stands
  // between them.
  EXPECT_EQ(labels(r->dmChildren(&context, nullptr)), (Labels{"#text:t", "#comment:c", "#text:d"}));
  EXPECT_EQ(labels(doc->dmChildren(&context, nullptr)), (Labels{"#pi:pi", "p:r"}));
  EXPECT_EQ(vt::utf8(find(doc, X::CHILD, "#pi:pi")->dmStringValue(&context)), "data");
  // A comment has no name at all, which is a null result and not an empty name.
  EXPECT_TRUE(find(r, X::CHILD, "#comment:c")->dmNodeName(&context).isNull());

  // A DOM node the data model has no kind for, and no DOM node at all.
  const DOMNode* doctype = domOf(applicationFromText("<!DOCTYPE d><d/>"))->getFirstChild();
  // Ends the test if the first child is anything else, since the error expected below is meant for
  // a document type node.
  ASSERT_EQ(doctype->getNodeType(), DOMNode::DOCUMENT_TYPE_NODE);
  const vt::RaisedError unknown = vt::raised([&] { dom.createNode(doctype, &context)->dmNodeKind(); });
  EXPECT_EQ(unknown.type, "ItemException");
  EXPECT_EQ(unknown.reason, "Unknown node type.");
  // Nothing is called on the result here, so the exception comes from createNode itself.
  EXPECT_EQ(vt::raised([&] { dom.createNode(nullptr, &context); }).type, "ItemException");
}

TEST_F(XercesNodeTest, BaseURIsFollowXmlBaseFromTheDocumentDown) {
  const Node::Ptr doc = applicationFromText(
      "<p xml:base='file:///data/a/b'><e xml:base='sub/'>t<![CDATA[c]]></e><f xml:base='http://x/y'/><g/></p>");
  const Node::Ptr p = find(doc, X::CHILD, "p");
  const Node::Ptr e = find(p, X::CHILD, "e");
  // No xml:base applies to the document node, so it reports the base it was parsed with.
  EXPECT_EQ(baseURI(doc), "mem:app");
  EXPECT_EQ(baseURI(e), "file:///data/a/sub/");
  EXPECT_EQ(baseURI(find(e, X::CHILD, "#text:t")), "file:///data/a/sub/");
  EXPECT_EQ(baseURI(find(e, X::CHILD, "#text:c")), "file:///data/a/sub/");
  // An absolute xml:base replaces the inherited one, while g, which has none, keeps that of p.
  EXPECT_EQ(baseURI(find(p, X::CHILD, "f")), "http://x/y");
  EXPECT_EQ(baseURI(find(p, X::CHILD, "g")), "file:///data/a/b");
  EXPECT_EQ(baseURI(find(p, X::ATTRIBUTE, "@base")), "file:///data/a/b");
}

TEST_F(XercesNodeTest, EntityContentAndNamespacesStreamAsTheAxesSeeThem) {
  const Node::Ptr doc = applicationFromText(
      "<!DOCTYPE r [<!ENTITY e '<b>in</b>'>]>"
      "<r xmlns='urn:d' xmlns:n='urn:n'><n:c xmlns:m='urn:m' m:a='1'>&e;<m:d xmlns:k='urn:k'/></n:c></r>");
  const Node::Ptr c = find(find(doc, X::CHILD, "r"), X::CHILD, "n:c");
  // Without preserved namespaces no binding is sent, yet the names still carry their URIs. The
  // unprefixed b takes urn:d from r, although it comes out of the entity.
  EXPECT_EQ(events(c, false),
            (Labels{"<n:c{urn:n}", "@m:a{urn:m}=1", "<b{urn:d}", "text:in", "</b", "<m:d{urn:m}", "</m:d", "</n:c"}));
  // The stream starts at c, so c sends all declared bindings in scope, including n and the default
  // one from r. Further down m:d sends only its own k, since c has already sent the others.
  EXPECT_EQ(events(c, true), (Labels{"<n:c{urn:n}", "@m:a{urn:m}=1", "xmlns:n=urn:n", "xmlns:m=urn:m", "xmlns=urn:d",
                                     "<b{urn:d}", "text:in", "</b", "<m:d{urn:m}", "xmlns:k=urn:k", "</m:d", "</n:c"}));
  // Inside the entity reference the bindings of the elements around it are still in scope.
  EXPECT_EQ(serialise(find(c, X::CHILD, "b")), "<b xmlns=\"urn:d\" xmlns:n=\"urn:n\" xmlns:m=\"urn:m\">in</b>");
}

TEST_F(XercesNodeTest, IdentityIsTheDOMNodes) {
  const Node::Ptr doc = applicationFromText("<r><a/><b/></r>");
  const Node::Ptr r = find(doc, X::CHILD, "r");
  // Two lookups of a give two wrapper objects over one DOM node. Equality and order must go by
  // that DOM node, so the two are equal and neither is less than the other.
  const Node::Ptr a1 = find(r, X::CHILD, "a"), a2 = find(r, X::CHILD, "a"), b = find(r, X::CHILD, "b");
  EXPECT_NE(a1.get(), a2.get());
  EXPECT_TRUE(a1->equals(a2));
  EXPECT_FALSE(a1->lessThan(a2, &context));
  EXPECT_FALSE(a2->lessThan(a1, &context));
  EXPECT_TRUE(a1->lessThan(b, &context));
  EXPECT_FALSE(b->lessThan(a1, &context));
  EXPECT_FALSE(a1->equals(b));
}

// The store numbers the children of a parent once instead of scanning the
// siblings between two nodes at each comparison; a changed document is
// numbered again.
TEST_F(XercesNodeTest, DocumentOrderIsTheTreeOrderAndFollowsChanges) {
  const Node::Ptr doc = parse("<r xmlns:p='urn:p'><a x='1' y='2'><b/>t</a><c><d/></c></r>");
  // Collects the expected document order: each tree node, then its namespace nodes, then its
  // attributes, and only then the next tree node.
  std::vector<Node::Ptr> walk;
  for (const Node::Ptr& node : nodes(doc->getAxisResult(X::DESCENDANT_OR_SELF, nullptr, &context, nullptr))) {
    walk.push_back(node);
    for (X::Axis axis : {X::NAMESPACE, X::ATTRIBUTE}) {
      std::vector<Node::Ptr> owned = nodes(node->getAxisResult(axis, nullptr, &context, nullptr));
      // Namespace nodes of one element come in an order of their own.
      std::sort(owned.begin(), owned.end(),
                [&](const Node::Ptr& a, const Node::Ptr& b) { return a->lessThan(b, &context); });
      walk.insert(walk.end(), owned.begin(), owned.end());
    }
  }
  // Seven tree nodes (the document, r, a, b, t, c, d), two namespace nodes (p and xml) for each of
  // the five elements, and two attributes make 7 + 10 + 2 = 19.
  ASSERT_EQ(walk.size(), 19u);
  // Each pair is compared in both directions and each node with itself, so the loop also shows
  // that no node is less than itself.
  for (std::size_t i = 0; i < walk.size(); ++i)
    for (std::size_t j = 0; j < walk.size(); ++j)
      EXPECT_EQ(walk[i]->lessThan(walk[j], &context), i < j) << label(walk[i]) << " against " << label(walk[j]);

  // A new first child of r comes before a, which was numbered first.
  const Node::Ptr r = find(doc, X::CHILD, "r");
  const Node::Ptr a = find(r, X::CHILD, "a");
  // The wrapper hands out a const DOM node, so changing the tree needs the cast. The insertion
  // goes straight to the DOM and no call here tells the store, which has to notice the change by
  // itself.
  DOMNode* rDOM = const_cast<DOMNode*>(domOf(r));
  DOMNode* added = rDOM->insertBefore(rDOM->getOwnerDocument()->createElement(u"new"), rDOM->getFirstChild());
  const Node::Ptr first = dom.createNode(added, &context);
  EXPECT_TRUE(first->lessThan(a, &context));
  EXPECT_FALSE(a->lessThan(first, &context));
}

// The order of nodes of two stores once came from root objects made afresh
// for every comparison, so a sort could give any order.
TEST_F(XercesNodeTest, AMixedStoreSortGivesOneOrderEveryTime) {
  // Declared before the nodes it parses, so it is destroyed after them.
  XQContextImpl compactContext(FastXDMConfiguration::getDefault(), VantorEnums::LANG_XQUERY,
                               XMLPlatformUtils::fgMemoryManager);
  const std::string xml = "<r><x/><y/></r>";
  // The source reads the bytes of xml in place and does not take them over, so xml has to live
  // through the parse.
  MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "mem:compact");
  const Node::Ptr compactRoot = compactContext.parseDocument(source, nullptr, nullptr);
  const Node::Ptr domRoot = applicationFromText("<s><x/><y/></s>");
  std::vector<Item::Ptr> items;
  for (const Node::Ptr& root : {compactRoot, domRoot})
    for (const Node::Ptr& node : nodes(root->getAxisResult(X::DESCENDANT_OR_SELF, nullptr, &context, nullptr)))
      items.push_back(node);
  // Four nodes of the compact tree and then four of the DOM tree. Each round must bring back this
  // order, with one whole tree before the other.
  const std::vector<Item::Ptr> expected = items;
  for (int round = 0; round < 20; ++round) {
    // items is never reset, so each round shuffles what the last one left. The rotation moves
    // three of the eight items to the end, and the reversal then spares the first zero to three,
    // depending on the round.
    std::rotate(items.begin(), items.begin() + 3, items.end());
    std::reverse(items.begin() + round % 4, items.end());
    Sequence mixed(context.getMemoryManager());
    for (const Item::Ptr& item : items) mixed.addItem(item);
    mixed.sortIntoDocumentOrder(&context);
    // Stops on a lost or added item before the loop below uses the length as its bound.
    ASSERT_EQ(mixed.getLength(), expected.size());
    // Compares addresses, so the sort has to return the very same wrappers and not equal ones.
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(mixed.item(i).get(), expected[i].get()) << i;
  }
}

}  // namespace
