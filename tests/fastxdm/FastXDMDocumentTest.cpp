// Compact documents: building from events (text merging, sentinels, default
// types), streaming back out (namespaces in scope), and parse-serialise
// round trips.
#include <vantor/fastxdm/FastXDMDocument.hpp>

#include <vantor/events/EventSerializer.hpp>
#include <vantor/events/NSFixupFilter.hpp>
#include <vantor/fastxdm/FastXDMNodeImpl.hpp>

#include "support/EventRecorder.hpp"
#include "fastxdm/StoreTestSupport.hpp"
#include "support/TestSupport.hpp"

#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/XMLString.hpp>

#include <gtest/gtest.h>

// Builds compact documents, either by parsing XML or by sending events straight to a
// FastXDMDocument, and checks the stored records and the events they produce. There are two ways
// back out. text() runs a node's events through the namespace fix-up filter and the serializer
// into a memory buffer, while streamed() records what toEvents() sends for one record. A document
// built by hand gets its endEvent() before its records are read.
XERCES_CPP_NAMESPACE_USE

namespace {

typedef FastXDMDocument::Node Record;
typedef vt::BasicEventRecorder<EventHandler> Recorder;

const XMLCh kXS[] = u"http://www.w3.org/2001/XMLSchema";

class FastXDMDocumentTest : public vt::StoreTest {
protected:
  // Creates a document with no expected counts; the test for lone nodes passes counts instead.
  FastXDMDocument::Ptr document() { return FastXDMDocument::Ptr(new FastXDMDocument(context.getMemoryManager())); }

  // The XML text of the node's events, without an XML declaration.
  std::string text(const Node::Ptr& node) {
    // Declared first, because the serializer writes into it and the filter writes to the
    // serializer; each must outlive the one that uses it.
    MemBufFormatTarget target;
    EventSerializer serializer("UTF-8", "1.0", &target, context.getMemoryManager());
    serializer.setXMLDeclaration(false);
    NSFixupFilter filter(&serializer, context.getMemoryManager());
    node->generateEvents(&filter, &context, true, true);
    // Ends the stream through the whole chain before the buffer is read.
    filter.endEvent();
    // Uses the stored length, so the text does not depend on a terminating zero.
    return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
  }

  // Starts at any record by its index, so an inner element can be streamed without its ancestors.
  std::vector<std::string> streamed(const FastXDMDocument& doc, std::uint32_t record, bool preserveNS) {
    Recorder recorder;
    doc.toEvents(doc.getNode(record), &recorder, preserveNS, true);
    return recorder.events;
  }
};

TEST_F(FastXDMDocumentTest, ParsedDocumentsSerialiseBackUnchanged) {
  // Namespaces (default, prefixed, undeclared), attributes, comments and
  // processing instructions inside and outside the root, CDATA as text,
  // character references and whitespace.
  const std::string body =
      "<!--before--><?pi data?>"
      "<r xmlns=\"urn:d\" xmlns:p=\"urn:p\" a=\"1\" p:b=\"x &amp; &quot;y&quot;\">\n"
      "  <p:c xml:lang=\"en\">x &amp; y&lt;z&gt; &#x1F600;</p:c>\n"
      "  <e/>\t<f xmlns=\"\">t</f><!--c--><?t v?>\n"
      "  <g xmlns:q=\"urn:q\"><q:h q:i=\"\"/></g>\n"
      "</r><!--after-->";
  // The declaration is added to the input only, since text() switches it off in the output.
  const Node::Ptr doc = parse("<?xml version=\"1.0\"?>" + body);
  // Differs from the input in two ways: a="1" now comes before the declaration of p, which stands
  // right before the attribute that uses it, and the character reference has become the four UTF-8
  // bytes of U+1F600.
  const std::string expected =
      "<!--before--><?pi data?>"
      "<r xmlns=\"urn:d\" a=\"1\" xmlns:p=\"urn:p\" p:b=\"x &amp; &quot;y&quot;\">\n"
      "  <p:c xml:lang=\"en\">x &amp; y&lt;z&gt; \xF0\x9F\x98\x80</p:c>\n"
      "  <e/>\t<f xmlns=\"\">t</f><!--c--><?t v?>\n"
      "  <g xmlns:q=\"urn:q\"><q:h q:i=\"\"/></g>\n"
      "</r><!--after-->";
  EXPECT_EQ(text(doc), expected);
  // The CDATA section and the c after it read as one run of text, and its markup characters come
  // back escaped.
  const std::string cdata = text(parse("<a><![CDATA[<b>&]]>c</a>"));
  EXPECT_EQ(cdata, "<a>&lt;b&gt;&amp;c</a>");
}

TEST_F(FastXDMDocumentTest, AnElementSerialisesWithItsNamespacesInScope) {
  const Node::Ptr doc = parse("<a xmlns:p='urn:p' xmlns:q='urn:q'><p:b q:x='1'><c xmlns:p='urn:p2'/></p:b></a>");
  const Node::Ptr b = find(find(doc, XQStepEnums::CHILD, "a"), XQStepEnums::CHILD, "p:b");
  // Both prefixes are declared on the parent a, so they have to be added to b for its text to
  // stand alone. The new binding of p on c is kept, though nothing uses it.
  EXPECT_EQ(text(b), "<p:b xmlns:p=\"urn:p\" xmlns:q=\"urn:q\" q:x=\"1\"><c xmlns:p=\"urn:p2\"/></p:b>");
}

TEST_F(FastXDMDocumentTest, TextEventsMergeAndEmptyTextMakesNoNode) {
  FastXDMDocument::Ptr doc = document();
  // Sent before the document starts, this text leaves no record; the count of six below would show
  // it.
  doc->textEvent(u"lost");
  doc->startDocumentEvent(nullptr, nullptr);
  doc->startElementEvent(nullptr, nullptr, u"a");
  doc->textEvent(u"one ");
  // Only the first 3 characters count, so "two" joins "one " to make a single text record, "one
  // two".
  doc->textEvent(u"two three", 3);
  doc->startElementEvent(nullptr, nullptr, u"b");
  doc->endElementEvent(nullptr, nullptr, u"b", nullptr, nullptr);
  // Sits between b and c. If it made a node, c would not be record 4 and b's next sibling would
  // not be c.
  doc->textEvent(u"");
  doc->startElementEvent(nullptr, nullptr, u"c");
  doc->endElementEvent(nullptr, nullptr, u"c", kXS, u"integer");
  doc->endElementEvent(nullptr, nullptr, u"a", nullptr, nullptr);
  doc->endDocumentEvent();
  doc->endEvent();

  // doc, a, "one two", b, c, marker
  ASSERT_EQ(doc->numNodes(), 6u);
  EXPECT_EQ(doc->getNode(2)->kind(), FastXDMDocument::TEXT);
  EXPECT_EQ(vt::utf8(doc->getNode(2)->data.value), "one two");
  EXPECT_EQ(doc->getNode(3)->kind(), FastXDMDocument::ELEMENT);
  EXPECT_EQ(doc->getNode(4)->kind(), FastXDMDocument::ELEMENT);
  EXPECT_EQ(doc->getNode(5)->kind(), FastXDMDocument::MARKER);
  // The marker has level 0, which no record inside the document node shares, so it can bound the
  // last subtree.
  EXPECT_EQ(doc->getNode(5)->level(), 0u);
  EXPECT_EQ(doc->getNode(2)->nextSibling, 3u);
  EXPECT_EQ(doc->getNode(3)->nextSibling, 4u);
  EXPECT_EQ(doc->getNode(4)->nextSibling, FastXDMDocument::NONE);
  // b ended with a null type and falls back to "untyped" in the schema namespace, while c keeps
  // the integer it was given.
  EXPECT_EQ(vt::utf8(doc->elementType(doc->getNode(3)).name), "untyped");
  EXPECT_TRUE(XMLString::equals(doc->elementType(doc->getNode(3)).uri, kXS));
  EXPECT_EQ(vt::utf8(doc->elementType(doc->getNode(4)).name), "integer");
  EXPECT_EQ(doc->numAttributes(), 0u);
  EXPECT_EQ(doc->numNamespaces(), 0u);
  // The last child's subtree ends at the marker.
  Recorder sink;
  // toEvents() returns the record just past the subtree it sent, so a caller can go on from there.
  EXPECT_EQ(doc->toEvents(doc->getNode(4), &sink, true, true), doc->getNode(5));
}

TEST_F(FastXDMDocumentTest, LoneAndEmptyDocuments) {
  FastXDMDocument::Ptr text = FastXDMDocument::Ptr(new FastXDMDocument(1, 0, 0, context.getMemoryManager()));
  text->textEvent(u"");
  text->endEvent();
  // Here the empty text is all there is, and it is kept as record 0 with the marker after it,
  // unlike the empty text between siblings above.
  ASSERT_EQ(text->numNodes(), 2u);
  EXPECT_EQ(text->getNode(0)->kind(), FastXDMDocument::TEXT);
  EXPECT_EQ(vt::utf8(text->getNode(0)->data.value), "");

  FastXDMDocument::Ptr attr = FastXDMDocument::Ptr(new FastXDMDocument(0, 1, 0, context.getMemoryManager()));
  attr->attributeEvent(nullptr, nullptr, u"x", u"1", nullptr, nullptr);
  attr->endEvent();
  EXPECT_EQ(attr->numNodes(), 0u);
  // One attribute plus a closing entry whose value is null. The attribute belongs to no element,
  // so its owner is NONE.
  ASSERT_EQ(attr->numAttributes(), 2u);
  EXPECT_EQ(attr->getAttribute(0)->owner, FastXDMDocument::NONE);
  EXPECT_EQ(vt::utf8(attr->attributeType(attr->getAttribute(0)).name), "untypedAtomic");
  EXPECT_EQ(attr->getAttribute(1)->value, nullptr);

  FastXDMDocument::Ptr empty = document();
  empty->endEvent();
  // With no content at all, not even the closing entries are added.
  EXPECT_EQ(empty->numNodes(), 0u);
  EXPECT_EQ(empty->numAttributes(), 0u);
}

// Streams b, which is record 1, from inside a. It must send p as urn:p2, its own binding, and not
// also urn:p1 from a, while q is still taken from a.
TEST_F(FastXDMDocumentTest, StreamsEachInScopeBindingOnceOnlyForTheOutermostElement) {
  FastXDMDocument::Ptr doc = document();
  doc->startElementEvent(u"p", u"urn:p1", u"a");
  doc->namespaceEvent(u"p", u"urn:p1");
  doc->namespaceEvent(u"q", u"urn:q");
  doc->namespaceEvent(u"r", u"urn:r");
  doc->startElementEvent(nullptr, nullptr, u"b");
  doc->attributeEvent(u"s", u"urn:s", u"x", u"1", nullptr, nullptr);
  doc->namespaceEvent(u"p", u"urn:p2");
  doc->namespaceEvent(u"r", nullptr);
  doc->startElementEvent(nullptr, nullptr, u"c");
  doc->namespaceEvent(u"q", u"urn:q2");
  doc->endElementEvent(nullptr, nullptr, u"c", nullptr, nullptr);
  doc->endElementEvent(nullptr, nullptr, u"b", nullptr, nullptr);
  doc->endElementEvent(u"p", u"urn:p1", u"a", nullptr, nullptr);
  doc->endEvent();

  // b: its own name hides no prefix binding but the default; the attribute's
  // prefix is declared; the undeclared r is never sent; the inner c sends
  // only its own declaration.
  EXPECT_EQ(streamed(*doc, 1, true), (std::vector<std::string>{"<b", "@s:x{urn:s}=1", "xmlns:s=urn:s", "xmlns:p=urn:p2",
                                                               "xmlns:q=urn:q", "<c", "xmlns:q=urn:q2", "</c", "</b"}));
  // With preserveNS off, no declarations are sent, not even for the prefix that the attribute
  // uses.
  EXPECT_EQ(streamed(*doc, 1, false), (std::vector<std::string>{"<b", "@s:x{urn:s}=1", "<c", "</c", "</b"}));
  EXPECT_EQ(doc->numNamespaces(), 7u);
}

TEST_F(FastXDMDocumentTest, DeepTreesStreamWithoutRecursion) {
  // Deep enough that one call frame per level could exhaust the stack, both when streaming down
  // and when walking up.
  const int depth = 100000;
  FastXDMDocument::Ptr doc = document();
  for (int i = 0; i < depth; ++i) doc->startElementEvent(nullptr, nullptr, u"d");
  doc->textEvent(u"x");
  for (int i = 0; i < depth; ++i) doc->endElementEvent(nullptr, nullptr, u"d", nullptr, nullptr);
  doc->endEvent();
  const Node::Ptr root(new FastXDMNodeImpl(doc, doc->getNode(0)));
  // Elements fill records 0 to depth - 1, so the text is record depth and the marker depth + 1.
  const Node::Ptr text(new FastXDMNodeImpl(doc, doc->getNode(depth)));
  vt::BasicEventRecorder<EventHandler> sink;
  EXPECT_EQ(doc->toEvents(doc->getNode(0), &sink, true, true), doc->getNode(depth + 1));
  // One start and one end for each element plus the text: 2 * 100000 + 1 = 200001 events.
  EXPECT_EQ(sink.events.size(), std::size_t(2 * depth + 1));
  EXPECT_EQ(vt::utf8(root->dmStringValue(&context)), "x");
  EXPECT_TRUE(text->dmBaseURI(&context).isEmpty());
  // No document node was built, so the ancestors are exactly the elements.
  EXPECT_EQ(labels(text->getAxisResult(XQStepEnums::ANCESTOR, nullptr, &context, nullptr)).size(), std::size_t(depth));
}

}  // namespace
