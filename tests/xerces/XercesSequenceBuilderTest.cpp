// The DOM store's sequence builder and its two DOM classes: one document per
// top-level node, text merged and dropped as the data model wants,
// declarations as attributes, read-only namespace nodes ordered right after
// their element, and documents that take any children.
#include <vantor/dom-api/impl/XPathDocumentImpl.hpp>
#include <vantor/dom-api/impl/XPathNamespaceImpl.hpp>
#include <vantor/items/ATUntypedAtomic.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/xerces/XercesNodeImpl.hpp>
#include <vantor/xerces/XercesSequenceBuilder.hpp>

#include "support/TestSupport.hpp"
#include "xerces/DOMStoreTest.hpp"

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMComment.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMDocumentFragment.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMText.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Sends events by hand to a sequence builder and checks what it makes, through the data model and
// on the DOM nodes underneath. The build helper creates a builder, lets the test send its events,
// closes the stream and reads the sequence; nodes are returned and atomic values gather in a
// member of the fixture. The element helper puts the events of a test inside one element e. Other
// tests check the order of nodes in a parsed tree, the base URIs of built trees, and insertions
// made directly in a built document.
XERCES_CPP_NAMESPACE_USE

namespace {

typedef XQStepEnums X;
typedef std::vector<std::string> Labels;

// Gives the code of the DOMException that f throws, or 0 if f returns. DOM codes start at 1, so 0
// can only mean that nothing was thrown. Exceptions of other types pass through and fail the test.
short domErrorCode(const std::function<void()>& f) {
  try {
    f();
  } catch (const DOMException& e) {
    return e.code;
  }
  return 0;
}

class XercesSequenceBuilderTest : public vt::DOMStoreTest {
protected:
  // The nodes the events that `send` sends to a new builder make.
  std::vector<Node::Ptr> build(const std::function<void(XercesSequenceBuilder&)>& send) {
    // The builder is gone when build returns, while the tests go on using the nodes, so these must
    // not depend on it.
    XercesSequenceBuilder builder(&context);
    send(builder);
    // Sent here for all callers, after their last event and before the sequence is read.
    builder.endEvent();
    std::vector<Node::Ptr> out;
    for (const Item::Ptr& item : builder.getSequence()) {
      // Atomic values go elsewhere, so a position in out counts nodes only and can differ from the
      // position in the sequence.
      if (item->isNode())
        out.push_back(Node::Ptr(static_cast<const Node*>(item.get())));
      else
        atomics.push_back(item);
    }
    return out;
  }
  // The content events come right after the start of e, so they may begin with attributes and
  // namespaces. If nothing was made, the result is a null pointer.
  Node::Ptr element(const std::function<void(XercesSequenceBuilder&)>& content) {
    const std::vector<Node::Ptr> made = build([&](XercesSequenceBuilder& b) {
      b.startElementEvent(nullptr, nullptr, u"e");
      content(b);
      b.endElementEvent(nullptr, nullptr, u"e", nullptr, nullptr);
    });
    return made.empty() ? Node::Ptr() : made.front();
  }
  /// The atomic values the last builds made.
  std::vector<Item::Ptr> atomics;

  static DOMNode* domOf(const Node::Ptr& node) {
    // Gives a DOM node that can be changed, as the tests of read-only nodes and of insertion need.
    return static_cast<DOMNode*>(node->getInterface(XercesConfiguration::gXerces));
  }
  static DOMDocument* documentOf(const Node::Ptr& node) {
    DOMNode* dom = domOf(node);
    // The DOM gives a document node no owner document, so a document has to answer for itself.
    return dom->getNodeType() == DOMNode::DOCUMENT_NODE ? static_cast<DOMDocument*>(dom) : dom->getOwnerDocument();
  }
};

TEST_F(XercesSequenceBuilderTest, EveryTopLevelNodeGetsADocumentOfItsOwn) {
  const std::vector<Node::Ptr> made = build([](XercesSequenceBuilder& b) {
    b.attributeEvent(nullptr, nullptr, u"a", u"1", nullptr, nullptr);
    b.textEvent(u"t");
    b.startElementEvent(nullptr, nullptr, u"e");
    b.endElementEvent(nullptr, nullptr, u"e", nullptr, nullptr);
    // The integer is sent as the primitive type decimal together with the name of the derived
    // type. It ends up in atomics, which is why four events leave only three nodes in made.
    b.atomicItemEvent(AnyAtomicTypeEnums::AOT_DECIMAL, u"7", SchemaSymbols::fgURI_SCHEMAFORSCHEMA,
                      SchemaSymbols::fgDT_INTEGER);
  });
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ((Labels{label(made[0]), label(made[1]), label(made[2])}), (Labels{"@a", "#text:t", "e"}));
  EXPECT_NE(documentOf(made[0]), documentOf(made[1]));
  EXPECT_NE(documentOf(made[1]), documentOf(made[2]));
  // The document that a top-level node gets does not show in the data model: the node reports no
  // parent.
  EXPECT_TRUE(made[0]->dmParent(&context).isNull());
  EXPECT_TRUE(made[2]->dmParent(&context).isNull());
  ASSERT_EQ(atomics.size(), 1u);
  EXPECT_EQ(vt::utf8(atomics[0]->asString(&context)), "7");
}

TEST_F(XercesSequenceBuilderTest, DocumentsTakeAnyChildrenAndTheLastElementLeads) {
  const std::vector<Node::Ptr> made = build([](XercesSequenceBuilder& b) {
    b.startDocumentEvent(nullptr, nullptr);
    b.startElementEvent(nullptr, nullptr, u"a");
    b.endElementEvent(nullptr, nullptr, u"a", nullptr, nullptr);
    b.textEvent(u"between");
    b.startElementEvent(nullptr, nullptr, u"b");
    b.endElementEvent(nullptr, nullptr, u"b", nullptr, nullptr);
    b.endDocumentEvent();
  });
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(labels(made[0]->dmChildren(&context, nullptr)), (Labels{"a", "#text:between", "b"}));
  // a came first and stays a child, but b was added later and takes over as document element.
  EXPECT_EQ(vt::utf8(documentOf(made[0])->getDocumentElement()->getNodeName()), "b");
}

TEST_F(XercesSequenceBuilderTest, TextIsMergedInsideAndKeptAtTopLevel) {
  const Node::Ptr merged = element([](XercesSequenceBuilder& b) {
    // The length argument limits what is read: 0 adds nothing, and 2 takes cd from cdX. With ab
    // before and an empty string after, the four events leave one node, abcd.
    b.textEvent(u"ab");
    b.textEvent(u"", 0);
    b.textEvent(u"cdX", 2);
    b.textEvent(u"");
  });
  EXPECT_EQ(labels(merged->dmChildren(&context, nullptr)), (Labels{"#text:abcd"}));
  // Empty text alone leaves no text node inside an element.
  EXPECT_EQ(labels(element([](XercesSequenceBuilder& b) { b.textEvent(u""); })->dmChildren(&context, nullptr)),
            Labels{});
  const std::vector<Node::Ptr> topLevel = build([](XercesSequenceBuilder& b) {
    b.textEvent(u"");
    b.textEvent(u"x");
  });
  // At top level the two events stay two nodes, even though the first is empty.
  EXPECT_EQ((Labels{label(topLevel.at(0)), label(topLevel.at(1))}), (Labels{"#text:", "#text:x"}));
}

TEST_F(XercesSequenceBuilderTest, AttributesReplaceAndNamespacesBecomeDeclarations) {
  const Node::Ptr e = element([](XercesSequenceBuilder& b) {
    b.attributeEvent(nullptr, nullptr, u"a", u"1", nullptr, nullptr);
    b.attributeEvent(nullptr, nullptr, u"a", u"2", nullptr, nullptr);
    // A null prefix declares the default namespace, stored in the DOM as the attribute xmlns. A
    // null URI, as for q below, still leaves a declaration behind.
    b.namespaceEvent(nullptr, u"urn:d");
    b.namespaceEvent(u"p", u"urn:p");
    b.namespaceEvent(u"q", nullptr);
  });
  const DOMElement* dom = static_cast<const DOMElement*>(domOf(e));
  // The second event for the same name replaces the value of the first.
  EXPECT_EQ(vt::utf8(dom->getAttribute(u"a")), "2");
  EXPECT_EQ(vt::utf8(dom->getAttributeNS(XMLUni::fgXMLNSURIName, u"xmlns")), "urn:d");
  EXPECT_EQ(vt::utf8(dom->getAttribute(u"xmlns:p")), "urn:p");
  // Asks hasAttribute because getAttribute gives an empty string both for an empty declaration and
  // for a missing one.
  EXPECT_TRUE(dom->hasAttribute(u"xmlns:q"));
  // The DOM holds the declarations as attributes, but the data model lists only a.
  EXPECT_EQ(labels(e->dmAttributes(&context, nullptr)), (Labels{"@a"}));
  // A default namespace declared on an element in no namespace would change its name.
  EXPECT_EQ(serialise(e), "<e a=\"2\" xmlns:p=\"urn:p\"/>");
}

// An attribute's namespace needs a prefix: an unprefixed one must not be
// taken for a default namespace binding of its element.
TEST_F(XercesSequenceBuilderTest, AnUnprefixedAttributeBindsNoNamespace) {
  const Node::Ptr e = element(
      [](XercesSequenceBuilder& b) { b.attributeEvent(nullptr, u"urn:x", u"a", u"1", nullptr, nullptr); });
  // Only the built-in xml binding may appear; urn:x must not show up as a default namespace of e.
  EXPECT_EQ(labels(e->dmNamespaceNodes(&context, nullptr)),
            (Labels{"#ns:xml=http://www.w3.org/XML/1998/namespace"}));
  const std::string text = serialise(e);
  EXPECT_EQ(text.find("xmlns=\""), std::string::npos) << text;
  // The URI still has to be declared in the output, under some prefix. The check looks for the
  // value alone and so leaves the choice of prefix open.
  EXPECT_NE(text.find("=\"urn:x\""), std::string::npos) << text;
}

TEST_F(XercesSequenceBuilderTest, ATopLevelNamespaceEventMakesAParentlessNamespaceNode) {
  // No element is open to take a declaration, so the event makes a node of its own.
  const std::vector<Node::Ptr> made = build([](XercesSequenceBuilder& b) { b.namespaceEvent(u"p", u"urn:p"); });
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->dmNodeKind(), Node::namespace_string);
  EXPECT_TRUE(made[0]->dmParent(&context).isNull());
  EXPECT_EQ(vt::utf8(made[0]->dmStringValue(&context)), "urn:p");
  EXPECT_EQ(label(made[0]), "#ns:p=urn:p");

  // It is read-only.
  DOMNode* ns = domOf(made[0]);
  // Cloning is refused with a code of its own. The changes below share another one, and even
  // setting user data to null counts as a change.
  EXPECT_EQ(domErrorCode([&] { ns->cloneNode(true); }), DOMException::NOT_SUPPORTED_ERR);
  EXPECT_EQ(domErrorCode([&] { ns->setNodeValue(u"v"); }), DOMException::NO_MODIFICATION_ALLOWED_ERR);
  EXPECT_EQ(domErrorCode([&] { ns->setPrefix(u"q"); }), DOMException::NO_MODIFICATION_ALLOWED_ERR);
  EXPECT_EQ(domErrorCode([&] { ns->setUserData(u"k", nullptr, nullptr); }), DOMException::NO_MODIFICATION_ALLOWED_ERR);
}

TEST_F(XercesSequenceBuilderTest, AnnotationsReadBackAsTheyWereGiven) {
  const std::vector<Node::Ptr> made = build([](XercesSequenceBuilder& b) {
    // An attribute brings its type with its own event, an element only with its end event. Null
    // type names read back as untyped for the element and as untypedAtomic for the attribute.
    b.startElementEvent(nullptr, nullptr, u"e");
    b.attributeEvent(nullptr, nullptr, u"plain", u"1", nullptr, nullptr);
    b.attributeEvent(nullptr, nullptr, u"typed", u"1", SchemaSymbols::fgURI_SCHEMAFORSCHEMA,
                     SchemaSymbols::fgDT_INTEGER);
    b.endElementEvent(nullptr, nullptr, u"e", nullptr, nullptr);
    b.startElementEvent(nullptr, nullptr, u"f");
    b.endElementEvent(nullptr, nullptr, u"f", SchemaSymbols::fgURI_SCHEMAFORSCHEMA, SchemaSymbols::fgDT_STRING);
  });
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(vt::utf8(made[0]->getTypeName()), "untyped");
  EXPECT_EQ(vt::utf8(find(made[0], X::ATTRIBUTE, "@plain")->getTypeName()), "untypedAtomic");
  EXPECT_EQ(vt::utf8(find(made[0], X::ATTRIBUTE, "@typed")->getTypeName()), "integer");
  EXPECT_EQ(vt::utf8(made[1]->getTypeName()), "string");
  EXPECT_EQ(vt::utf8(made[1]->getTypeURI()), "http://www.w3.org/2001/XMLSchema");
}

TEST_F(XercesSequenceBuilderTest, NamespaceNodesComeRightAfterTheirElement) {
  const Node::Ptr doc = applicationFromText("<r><e xmlns:p='urn:p' xmlns:q='urn:q' a='1' b='2'><c/></e></r>");
  const Node::Ptr e = find(find(doc, X::CHILD, "r"), X::CHILD, "e");
  std::vector<Node::Ptr> order{e};
  // The axes are appended in the expected order of the groups: namespace nodes, attributes,
  // children.
  for (X::Axis axis : {X::NAMESPACE, X::ATTRIBUTE, X::CHILD})
    for (const Node::Ptr& node : nodes(e->getAxisResult(axis, nullptr, &context, nullptr))) order.push_back(node);
  // e, three namespace nodes (p, q and xml), two attributes and c make seven. The fixed ranges
  // sorted below rely on this count.
  ASSERT_EQ(order.size(), 7u);
  // Namespace nodes among themselves, and attributes, are in some fixed order.
  std::sort(order.begin() + 1, order.begin() + 4,
            [&](const Node::Ptr& a, const Node::Ptr& b) { return a->lessThan(b, &context); });
  // Each group is sorted only within itself, so a namespace node that fell among the attributes
  // would still fail the comparison of all pairs below.
  std::sort(order.begin() + 4, order.begin() + 6,
            [&](const Node::Ptr& a, const Node::Ptr& b) { return a->lessThan(b, &context); });
  for (std::size_t i = 0; i < order.size(); ++i) {
    for (std::size_t j = 0; j < order.size(); ++j) {
      SCOPED_TRACE(label(order[i]) + " against " + label(order[j]));
      EXPECT_EQ(order[i]->lessThan(order[j], &context), i < j);
    }
  }
}

TEST_F(XercesSequenceBuilderTest, BuiltTreesTakeTheStaticBaseURI) {
  const std::vector<Node::Ptr> made = build([](XercesSequenceBuilder& b) {
    b.startDocumentEvent(nullptr, nullptr);
    b.endDocumentEvent();
    b.startElementEvent(nullptr, nullptr, u"e");
    b.attributeEvent(u"xml", XMLUni::fgXMLURIName, u"base", u"rel/", nullptr, nullptr);
    b.endElementEvent(nullptr, nullptr, u"e", nullptr, nullptr);
  });
  auto base = [&](const Node::Ptr& node) {
    const Sequence uri = node->dmBaseURI(&context);
    return uri.isEmpty() ? std::string("(none)") : vt::utf8(uri.first()->asString(&context));
  };
  // No base URI is set on the context yet, so the document has none and the relative xml:base
  // comes back as it was written.
  EXPECT_EQ(base(made.at(0)), "(none)");
  EXPECT_EQ(base(made.at(1)), "rel/");
  context.setBaseURI(u"file:///base/");
  EXPECT_EQ(base(made.at(0)), "file:///base/");
  EXPECT_EQ(base(made.at(1)), "file:///base/rel/");
}

TEST_F(XercesSequenceBuilderTest, AnUnfinishedTreeGoesWithTheBuilder) {
  // The document and the element stay open and endEvent is never sent, so the builder's destructor
  // meets a half-built tree. No expectation covers this; trouble would show as a crash or in a
  // leak checker.
  XercesSequenceBuilder builder(&context);
  builder.startDocumentEvent(nullptr, nullptr);
  builder.startElementEvent(nullptr, nullptr, u"open");
  // An attribute belongs in an element, never directly in a document.
  XercesSequenceBuilder misused(&context);
  misused.startDocumentEvent(nullptr, nullptr);
  // The wrong event raises an error; the attribute is not silently dropped.
  EXPECT_EQ(vt::errorCode([&] { misused.attributeEvent(nullptr, nullptr, u"a", u"1", nullptr, nullptr); }), "VANTOR");
}

TEST_F(XercesSequenceBuilderTest, DocumentInsertionKeepsItsChecks) {
  const Node::Ptr made = build([](XercesSequenceBuilder& b) {
                           b.startDocumentEvent(nullptr, nullptr);
                           b.endDocumentEvent();
                         }).at(0);
  DOMDocument* document = documentOf(made);
  const Node::Ptr elsewhere = element([](XercesSequenceBuilder&) {});
  DOMDocument* other = documentOf(elsewhere);
  DOMElement* first = document->createElement(u"first");
  document->appendChild(first);
  DOMElement* before = document->createElement(u"before");
  document->insertBefore(before, first);
  DOMDocumentFragment* fragment = document->createDocumentFragment();
  fragment->appendChild(document->createTextNode(u"t"));
  fragment->appendChild(document->createComment(u"c"));
  // Inserting a fragment moves its children, in their order, to the place before first. The
  // fragment itself does not become a child.
  document->insertBefore(fragment, first);
  EXPECT_EQ(labels(made->dmChildren(&context, nullptr)), (Labels{"before", "#text:t", "#comment:c", "first"}));
  // The element inserted last is the document element, whatever its position: before was added
  // after first but stands ahead of it.
  EXPECT_EQ(document->getDocumentElement(), before);
  // The new element takes both the position and the role of the one it replaces.
  document->replaceChild(document->createElement(u"replaced"), before);
  EXPECT_EQ(vt::utf8(document->getDocumentElement()->getNodeName()), "replaced");
  EXPECT_EQ(labels(made->dmChildren(&context, nullptr)), (Labels{"replaced", "#text:t", "#comment:c", "first"}));

  // The new element was created by the other document, and that alone makes the insertion fail.
  EXPECT_EQ(domErrorCode([&] { document->appendChild(other->createElement(u"x")); }), DOMException::WRONG_DOCUMENT_ERR);
  // Here y itself would fit, but the node to insert before is no child of this document.
  EXPECT_EQ(domErrorCode([&] { document->insertBefore(document->createElement(u"y"), domOf(elsewhere)); }),
            DOMException::NOT_FOUND_ERR);
  // The attribute belongs to this document, so it is refused for its kind. Text, comments and
  // several elements were accepted above.
  EXPECT_EQ(domErrorCode([&] { document->appendChild(document->createAttribute(u"a")); }),
            DOMException::INVALID_STATE_ERR);
}

}  // namespace
