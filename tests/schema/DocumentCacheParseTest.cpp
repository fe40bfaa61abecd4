// Documents through the cache: the event stream, PSVI types, parse errors,
// entity resolution, projection and derived caches.
#include <vantor/axis/NodeTest.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/optimizer/QueryPathNode.hpp>
#include <vantor/schema/DocumentCacheImpl.hpp>
#include <vantor/utils/XStr.hpp>

#include "schema/CacheTestSupport.hpp"
#include "support/EventRecorder.hpp"
#include "support/TestSupport.hpp"

#include <vantor/events/EventHandler.hpp>
#include <vantor/exceptions/LocationInfo.hpp>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Sends XML documents through the fixture's document cache and compares the resulting events,
// types, positions and errors with exact expectations. Documents come from the schema fixtures,
// from memory buffers or from a map resolver. They go either through load(), where the
// configuration's recording builder collects the events, or straight into parseDocument() with a
// handler of the test's own. Settings such as the resolver, the PSVI flag and imported schemas
// belong to the cache and must be in place before the parse, or the derivation of another cache,
// that is to see them.
XERCES_CPP_NAMESPACE_USE

namespace {

using Events = std::vector<std::string>;
using vt::CacheTest;
using vt::findEvent;

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class DocumentCacheParse : public CacheTest {};

TEST_F(DocumentCacheParse, EventStreamOfADocument) {
  const Events events = load(u"events.xml");
  // Namespace declarations come after the element start and before the attributes. The unprefixed
  // attribute a has no namespace although a default one is in force, and the undeclaration on e
  // shows as (null). With no schema types at hand, elements end as xs:untyped and attributes are
  // xs:untypedAtomic.
  const Events expected = {
      "doc " + vt::utf8(baseURI_.c_str()) + "events.xml",
      "comment: before ",
      "pi:start here",
      "<r{urn:default}",
      "xmlns=urn:default",
      "xmlns:p=urn:p",
      "@a=1 xs:untypedAtomic",
      "@p:b{urn:p}=2 xs:untypedAtomic",
      "text:\n  ",
      "<p:c{urn:p}",
      "text:text<cdata> & more",
      "</p:c xs:untyped",
      "comment:inner",
      "pi:pi some data",
      "text:\n  ",
      "<e",
      "xmlns=(null)",
      "@x=y xs:untypedAtomic",
      "</e xs:untyped",
      "text:\n",
      "</r xs:untyped",
      "/doc",
      "end",
  };
  EXPECT_EQ(events, expected);
}

// Writes down, at every event, the position the cache's location holds then.
class PositionRecorder : public EventHandler {
public:
  // The pointer is kept and read again at every event, because the object behind it moves along
  // with the parse. It must be set before the first event, since note() uses it without a check.
  void setLocationInfo(const LocationInfo* location) override { location_ = location; }
  void startDocumentEvent(const XMLCh*, const XMLCh*) override { note("doc"); }
  void endDocumentEvent() override { note("/doc"); }
  void startElementEvent(const XMLCh*, const XMLCh*, const XMLCh* name) override { note("<" + vt::utf8(name)); }
  void endElementEvent(const XMLCh*, const XMLCh*, const XMLCh* name, const XMLCh*, const XMLCh*) override {
    note("</" + vt::utf8(name));
  }
  void piEvent(const XMLCh*, const XMLCh*) override { note("pi"); }
  void textEvent(const XMLCh*) override { note("text"); }
  void textEvent(const XMLCh*, unsigned int) override { note("text"); }
  void commentEvent(const XMLCh*) override { note("comment"); }
  void attributeEvent(const XMLCh*, const XMLCh*, const XMLCh* name, const XMLCh*, const XMLCh*,
                      const XMLCh*) override {
    note("@" + vt::utf8(name));
  }
  void namespaceEvent(const XMLCh*, const XMLCh*) override { note("xmlns"); }
  // Not noted, so the recorded positions stop at the end of the document.
  void endEvent() override {}

  std::vector<std::string> positions;

private:
  void note(const std::string& event) {
    positions.push_back(event + " " + vt::utf8(location_->getFile()) + ":" + std::to_string(location_->getLine()) +
                        ":" + std::to_string(location_->getColumn()));
  }
  const LocationInfo* location_ = nullptr;
};

// Inside an internal entity the position stays the document's own.
TEST_F(DocumentCacheParse, HandlersReadThePositionOfEachEvent) {
  const std::string text = "<!DOCTYPE r [<!ENTITY e '<b>in</b>'>]>\n<r a='1'>\n  &e;<!--c-->\n  <c/><?p d?>tail</r>";
  MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "mem.xml");
  PositionRecorder recorder;
  cache().parseDocument(source, &recorder, &context_);
  const std::vector<std::string> expected = {
      "doc mem.xml:1:1",  "<r mem.xml:2:10", "@a mem.xml:2:10",      "text mem.xml:3:4", "<b mem.xml:3:6",
      "text mem.xml:3:6", "</b mem.xml:3:6", "comment mem.xml:3:14", "text mem.xml:4:3", "<c mem.xml:4:7",
      "</c mem.xml:4:7",  "pi mem.xml:4:14", "text mem.xml:4:18",    "</r mem.xml:4:22", "/doc mem.xml:4:22",
  };
  EXPECT_EQ(recorder.positions, expected);
}

// An element the scanner reports empty gives its start, its attributes and its end, in that order.
TEST_F(DocumentCacheParse, SystemIdWithASpaceIsEscaped) {
  // The space in the requested name appears as %20 in the document URI, and the file is still
  // found under that name.
  const Events expected = {
      "doc " + vt::utf8(baseURI_.c_str()) + "space%20name.xml",
      "<a",
      "@id=1 xs:untypedAtomic",
      "</a xs:untyped",
      "/doc",
      "end",
  };
  EXPECT_EQ(load(u"space name.xml"), expected);
}

TEST_F(DocumentCacheParse, TypesFromTheSchemaADocumentNames) {
  // Nothing is imported here: the schema is found through the xsi:schemaLocation attribute of the
  // document. That attribute still arrives as an ordinary, untyped event.
  const Events events = load(u"tiny-located.xml");
  EXPECT_EQ(findEvent(events, "@code"), "@code=AB {urn:tiny}code");
  EXPECT_EQ(findEvent(events, "@xsi:schemaLocation"),
            "@xsi:schemaLocation{http://www.w3.org/2001/XMLSchema-instance}=urn:tiny tiny.xsd xs:untypedAtomic");
  // This is the first t:n in the document, since findEvent() stops at the earliest match.
  EXPECT_EQ(findEvent(events, "</t:n"), "</t:n xs:integer");
  EXPECT_EQ(findEvent(events, "</t:root"), "</t:root {urn:tiny}extended");
}

// The imported schema reaches the scanner as an external location; the
// text "x" breaks xs:integer, which leaves that element and its parent
// untyped without failing the parse.
TEST_F(DocumentCacheParse, InvalidPartsOfAnImportedSchemaAreUntyped) {
  import(u"urn:tiny", {u"tiny.xsd"});
  // The damage stays local: the t:n holding 7 after the bad one is xs:integer again. The root's
  // attribute keeps its schema type because attributes are sent with the start tag, before the
  // invalid child is read, whereas the type of an element is sent with its end.
  const Events expected = {
      "doc " + vt::utf8(baseURI_.c_str()) + "tiny.xml",
      "<t:root{urn:tiny}",
      "xmlns:t=urn:tiny",
      "@code=AB {urn:tiny}code",
      "@plain=p xs:untypedAtomic",
      "<t:n{urn:tiny}",
      "text:42",
      "</t:n xs:integer",
      "<t:n{urn:tiny}",
      "text:x",
      "</t:n xs:untyped",
      "<t:n{urn:tiny}",
      "text:7",
      "</t:n xs:integer",
      "</t:root xs:untyped",
      "/doc",
      "end",
  };
  EXPECT_EQ(load(u"tiny.xml"), expected);
}

// The root lacks its required children: it is untyped, its attribute still typed.
TEST_F(DocumentCacheParse, AnEmptyElementUnderASchemaSendsItsAttributesFirst) {
  // The cache is given only a pointer, so the resolver has to live through the load.
  vt::MapResolver resolver;
  resolver.texts[u"empty.xml"] = "<t:root xmlns:t='urn:tiny' code='AB'/>";
  cache().setXMLEntityResolver(&resolver);
  import(u"urn:tiny", {u"tiny.xsd"});
  // The document URI is the system id of the source that the resolver returned, with its "mem:" in
  // front, and not the id that was asked for.
  const Events expected = {"doc mem:empty.xml",
                           "<t:root{urn:tiny}",
                           "xmlns:t=urn:tiny",
                           "@code=AB {urn:tiny}code",
                           "</t:root xs:untyped",
                           "/doc",
                           "end"};
  EXPECT_EQ(load(u"empty.xml"), expected);
}

TEST_F(DocumentCacheParse, WithoutPsviEverythingIsUntyped) {
  // The flag has to be off before the load. The same document gives {urn:tiny}code, xs:integer and
  // {urn:tiny}extended while it is on.
  cache().setDoPSVI(false);
  const Events events = load(u"tiny-located.xml");
  EXPECT_EQ(findEvent(events, "@code"), "@code=AB xs:untypedAtomic");
  EXPECT_EQ(findEvent(events, "</t:n"), "</t:n xs:untyped");
  EXPECT_EQ(findEvent(events, "</t:root"), "</t:root xs:untyped");
}

TEST_F(DocumentCacheParse, NoNamespaceSchemaTypesUnqualifiedElements) {
  import(nullptr, {u"nons.xsd"});
  // A schema imported with a null URI has no target namespace, so its type prints as plain
  // "small", without braces.
  EXPECT_EQ(findEvent(load(u"nons.xml"), "</s"), "</s small");
}

TEST_F(DocumentCacheParse, UnclosedElementIsAParseErrorAtItsLine) {
  try {
    load(u"unclosed.xml");
    FAIL() << "no error";
  } catch (const XMLParseException& e) {
    EXPECT_EQ(vt::utf8(e.getOperation()), "DocumentCacheImpl::parseDocument");
    // Only the element name is looked for, as the rest of the wording belongs to the parser; the
    // full reason is printed if the check fails.
    EXPECT_NE(vt::utf8(e.getReason()).find("'b'"), std::string::npos) << vt::utf8(e.getReason());
    // The file is the resolved URI, not the relative name passed to load().
    EXPECT_EQ(vt::utf8(e.getQueryFile()), vt::utf8(baseURI_.c_str()) + "unclosed.xml");
    EXPECT_EQ(e.getQueryLine(), 3u);
  }
}

// The decoder reads ahead of the scanner: the position is that of the byte itself.
TEST_F(DocumentCacheParse, InvalidUTF8IsPlacedAtItsByte) {
  vt::MapResolver resolver;
  resolver.texts[u"bad.xml"] = "<a>\n\r\n<b>x\xff</b></a>";
  cache().setXMLEntityResolver(&resolver);
  try {
    load(u"bad.xml");
    FAIL() << "no error";
  } catch (const XMLParseException& e) {
    EXPECT_EQ(vt::utf8(e.getQueryFile()), "mem:bad.xml");
    EXPECT_EQ(e.getQueryLine(), 3u);
    EXPECT_EQ(e.getQueryColumn(), 5u);
  }
}

TEST_F(DocumentCacheParse, UnreadableDocumentsAreParseErrors) {
  // A missing file, an unknown scheme and a file URL that names another host fail in different
  // ways, but each must surface as an XMLParseException with a reason.
  for (const XMLCh* uri : {u"nosuch.xml", u"nosuch:scheme", u"file://otherhost/x.xml"}) {
    SCOPED_TRACE(vt::utf8(uri));
    try {
      load(uri);
      // Ends the whole test, so the remaining URIs are not tried once one of them loads.
      FAIL() << "no error";
    } catch (const XMLParseException& e) {
      EXPECT_FALSE(vt::utf8(e.getReason()).empty());
    }
  }
  // The scanner is still usable.
  EXPECT_EQ(load(u"nons.xml").size(), 6u);
}

// A handler that raises on the first element.
class RaisingHandler : public vt::RecordingBuilder {
public:
  using RecordingBuilder::RecordingBuilder;
  void startElementEvent(const XMLCh*, const XMLCh*, const XMLCh*) override {
    // Raises before anything is recorded for the element, so the list ends with the last event
    // ahead of the root.
    VANTOR_RAISE(DynamicErrorException, u"RaisingHandler", u"stop [err:TEST0001]", nullptr);
  }
};

TEST_F(DocumentCacheParse, HandlerErrorsPassThrough) {
  Events events;
  RaisingHandler handler(&events);
  LocalFileInputSource source(XStr(vt::dataPath("schema/events.xml").c_str()).str());
  // The handler's own code must come out, which shows that the error is not wrapped in a parse
  // exception. The context is null here, so the parse also has to work without one.
  EXPECT_EQ(vt::errorCode([&] { cache().parseDocument(source, &handler, nullptr); }), "TEST0001");
  // The document URI is the bare path that LocalFileInputSource was given, without the file scheme
  // that load() produces.
  EXPECT_EQ(events, Events({"doc " + vt::dataPath("schema/events.xml"), "comment: before ", "pi:start here"}));
}

/// Keeps the encoding of the document start; the other events are dropped.
class EncodingHandler : public vt::BasicEventRecorder<EventHandler> {
public:
  // This start value would remain if no document start arrived, which tells a missing event from a
  // wrong encoding.
  std::string encoding = "(none)";
  void startDocumentEvent(const XMLCh*, const XMLCh* documentEncoding) override { encoding = vt::utf8(documentEncoding); }
};

TEST_F(DocumentCacheParse, DocumentStartCarriesTheDeclaredEncoding) {
  // The byte e9 is a letter in ISO-8859-1 but not valid UTF-8 at that place, so the first case
  // parses only if the declaration is obeyed. The other two name no encoding and must report
  // UTF-8.
  const struct {
    const char* text;
    const char* encoding;
  } cases[] = {
      {"<?xml version='1.0' encoding='ISO-8859-1'?><a>\xe9</a>", "ISO-8859-1"},
      {"<?xml version='1.0'?><a/>", "UTF-8"},
      {"<a/>", "UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(c.text), std::strlen(c.text), "mem");
    // A fresh handler for each case keeps an earlier encoding from passing for the current one.
    EncodingHandler handler;
    cache().parseDocument(source, &handler, nullptr);
    EXPECT_EQ(handler.encoding, c.encoding);
  }
}

TEST_F(DocumentCacheParse, EntityResolverIsAskedFirst) {
  vt::MapResolver resolver;
  // The document pulls in a second resource through an external entity, so the resolver gets two
  // questions: one for the document and one for the part.
  resolver.texts[u"doc.xml"] = "<!DOCTYPE d [<!ENTITY e SYSTEM 'part.xml'>]><d>&e;</d>";
  resolver.texts[u"part.xml"] = "<p/>";
  cache().setXMLEntityResolver(&resolver);

  const Events expected = {"doc mem:doc.xml", "<d", "<p", "</p xs:untyped", "</d xs:untyped", "/doc", "end"};
  EXPECT_EQ(load(u"doc.xml"), expected);
  // Stops here if the count is off, since the next checks index into the list.
  ASSERT_EQ(resolver.asked.size(), 2u);
  EXPECT_EQ(resolver.asked[0], "255|doc.xml|" + vt::utf8(baseURI_.c_str()) + "|");
  // Compares just the 11 characters up to the second bar, which leaves the base URI of the entity
  // open.
  EXPECT_EQ(resolver.asked[1].substr(0, 11), "4|part.xml|");

  // No answer: the URI is resolved against the base URI.
  EXPECT_EQ(load(u"nons.xml").front(), "doc " + vt::utf8(baseURI_.c_str()) + "nons.xml");
}

TEST_F(DocumentCacheParse, ProjectionKeepsWhatTheTreeReaches) {
  // The node tests are passed to the tree by address. Declared ahead of root, they are destroyed
  // after it.
  const NodeTest r{Node::element_string, u"urn:default", u"r"};
  const NodeTest c{Node::element_string, u"urn:p", u"c"};
  const NodeTest anyKind(nullptr, nullptr, nullptr);
  MemoryManager* mm = XMLPlatformUtils::fgMemoryManager;
  std::unique_ptr<QueryPathNode> root(new (mm) QueryPathNode(nullptr, QueryPathNode::ROOT, mm));
  // appendChild() returns the added node, so the steps chain into one path: root, child r, child
  // c, then any child node of c.
  QueryPathNode* rStep = root->appendChild(new (mm) QueryPathNode(&r, QueryPathNode::CHILD, mm));
  QueryPathNode* cStep = rStep->appendChild(new (mm) QueryPathNode(&c, QueryPathNode::CHILD, mm));
  cStep->appendChild(new (mm) QueryPathNode(&anyKind, QueryPathNode::CHILD, mm));

  // Against the full stream of the same file, the comments, processing instructions, attributes
  // and whitespace texts are gone, while namespace declarations stay. The text in p:c is kept
  // through the last step. Element e still comes, but without its attribute.
  const Events expected = {
      "doc " + vt::utf8(baseURI_.c_str()) + "events.xml",
      "<r{urn:default}",
      "xmlns=urn:default",
      "xmlns:p=urn:p",
      "<p:c{urn:p}",
      "text:text<cdata> & more",
      "</p:c xs:untyped",
      "<e",
      "xmlns=(null)",
      "</e xs:untyped",
      "</r xs:untyped",
      "/doc",
      "end",
  };
  EXPECT_EQ(load(u"events.xml", root.get()), expected);
}

TEST_F(DocumentCacheParse, DerivedCacheKeepsThePsviFlagButNoResolver) {
  vt::MapResolver resolver;
  cache().setXMLEntityResolver(&resolver);
  cache().setDoPSVI(false);
  // The flag and the resolver are both set on the parent beforehand, so the checks show which of
  // the two a derived cache takes over.
  std::unique_ptr<DocumentCache> derived(cache().createDerivedCache(XMLPlatformUtils::fgMemoryManager));
  EXPECT_FALSE(derived->getDoPSVI());
  EXPECT_EQ(derived->getXMLEntityResolver(), nullptr);
}

// A derived cache reads the grammars and schema locations its parent
// imported (a local attribute of a schema type included); the grammars a
// document brings along stay out of the shared pool.
TEST_F(DocumentCacheParse, DerivedCachesShareTheImportedGrammarsReadOnly) {
  import(u"urn:tiny", {u"tiny.xsd"});
  MemoryManager* mm = XMLPlatformUtils::fgMemoryManager;
  std::unique_ptr<DocumentCache> derived(cache().createDerivedCache(mm));
  // The type is found before the derived cache has parsed anything, so it can only come from the
  // parent's import.
  EXPECT_NE(derived->getDatatypeValidator(u"urn:tiny", u"code"), nullptr);

  // Parses through the given cache while context_ supplies the builder, so events land in the
  // configuration's list whichever cache is used. The list is cleared first and returned as a
  // copy, which keeps earlier results intact.
  auto parse = [&](DocumentCache& through, const char* file) {
    configuration_.events.clear();
    LocalFileInputSource source(XStr(vt::dataPath(std::string("schema/") + file).c_str()).str());
    through.parseDocument(source, &context_, nullptr);
    return configuration_.events;
  };
  const Events typed = parse(*derived, "tiny.xml");
  EXPECT_EQ(findEvent(typed, "@code"), "@code=AB {urn:tiny}code");
  EXPECT_EQ(findEvent(typed, "</t:n"), "</t:n xs:integer");

  EXPECT_EQ(findEvent(parse(*derived, "other.xml"), "</o"), "</o xs:int");
  // The parent parses the document as well, to show that its own parse adds nothing to the shared
  // grammars either.
  EXPECT_EQ(findEvent(parse(cache(), "other.xml"), "</o"), "</o xs:int");
  // Must be derived after both parses; taken earlier, it could not show whether urn:other had
  // leaked into the pool.
  std::unique_ptr<DocumentCache> second(cache().createDerivedCache(mm));
  EXPECT_EQ(second->getDatatypeValidator(u"urn:other", u"small"), nullptr);
}

TEST_F(DocumentCacheParse, DynamicContextsParseThroughADerivedCache) {
  import(u"urn:tiny", {u"tiny.xsd"});
  std::unique_ptr<DynamicContext> dynamic(context_.createDynamicContext(XMLPlatformUtils::fgMemoryManager));
  // The rest of the test means something only if the dynamic context has a cache of its own.
  ASSERT_NE(dynamic->getDocumentCache(), context_.getDocumentCache());
  LocalFileInputSource source(XStr(vt::dataPath("schema/tiny.xml").c_str()).str());
  configuration_.events.clear();
  EXPECT_TRUE(dynamic->parseDocument(source, nullptr, nullptr) != nullptr);
  // The dynamic context was created from context_, so its builder writes to the same list, and the
  // type comes from the schema imported into the static context's cache.
  EXPECT_EQ(findEvent(configuration_.events, "</t:n"), "</t:n xs:integer");
}

}  // namespace
