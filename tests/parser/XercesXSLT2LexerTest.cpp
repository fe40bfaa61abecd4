// The stylesheet reader's events over memory sources: their order, names and
// values, what never becomes an event, and the errors of malformed input.
#include "parser/StylesheetTestSupport.hpp"

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/exceptions/XQException.hpp>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLString.hpp>

#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <string>

// Feeds stylesheet text from strings to the lexer through a fixture and checks what comes out. For
// well-formed input most tests compare a listing with one line per event, which pins order, names,
// values and positions at once. For malformed or oversized input they compare the raised message,
// whole or in part. Tests that need the lexer itself open the text first and then call nextEvent
// in a loop. The line and column after the @ lie just past the markup or text that gave the event,
// so all events of one tag share a position.
XERCES_CPP_NAMESPACE_USE

namespace vt {
namespace {

const std::string XSL = XSL_NS;
// The namespace of the xmlns attributes themselves, as the listings show it in braces; the URI a
// declaration binds is the event's value.
const std::string XMLNS = "http://www.w3.org/2000/xmlns/";

TEST(XercesXSLT2Lexer, EmptyStylesheetEndsWithAStickyEndOfDocument) {
  StylesheetFixture f;
  // The tag is 80 characters long, so each event after the start of the document stands at column
  // 81.
  EXPECT_EQ(f.events("<xsl:stylesheet version='2.0' xmlns:xsl='" + XSL + "'/>"),
            "START_DOCUMENT@1:1\n"
            "START_ELEMENT xsl:stylesheet{" +
                XSL +
                "}@1:81\n"
                "NAMESPACE xmlns:xsl{" +
                XMLNS + "}=\"" + XSL +
                "\"@1:81\n"
                "ATTRIBUTE version=\"2.0\"@1:81\n"
                "END_ELEMENT@1:81\n"
                "END_DOCUMENT@1:81\n");
  yyltype location{};
  // The listing has already consumed the end of the document, so these calls read past it and must
  // get the same event again.
  for (int i = 0; i < 3; ++i) {
    f.lexer().nextEvent(&location);
    EXPECT_EQ(f.lexer().getEventType(), XSLT2Lexer::END_DOCUMENT);
  }
}

// The prefix p is used before it is declared, yet p:b resolves to urn:p. The default namespace
// reaches the element r but not the attribute a, which is listed without a URI.
TEST(XercesXSLT2Lexer, NamespaceEventsComeBeforeEveryOtherAttribute) {
  StylesheetFixture f;
  // Declarations written after ordinary attributes, the default one included.
  EXPECT_EQ(f.events("<r a='1' p:b='2' xmlns:p='urn:p' xmlns='urn:d'/>"),
            "START_DOCUMENT@1:1\n"
            "START_ELEMENT r{urn:d}@1:49\n"
            "NAMESPACE xmlns:p{" +
                XMLNS +
                "}=\"urn:p\"@1:49\n"
                "NAMESPACE xmlns{" +
                XMLNS +
                "}=\"urn:d\"@1:49\n"
                "ATTRIBUTE a=\"1\"@1:49\n"
                "ATTRIBUTE p:b{urn:p}=\"2\"@1:49\n"
                "END_ELEMENT@1:49\n"
                "END_DOCUMENT@1:49\n");
}

// The unprefixed setting on xsl:template is written after match but still comes before it, as
// declarations do. The same unprefixed name on the element plain stays an ordinary attribute.
TEST(XercesXSLT2Lexer, XPathDefaultNamespaceSettingsAreNamespaceEvents) {
  StylesheetFixture f;
  const std::string events = f.events("<xsl:template xmlns:xsl='" + XSL +
                                      "' match='a' xpath-default-namespace='urn:t'>"
                                      "<lre xsl:xpath-default-namespace='urn:l'/>"
                                      "<plain xpath-default-namespace='urn:n'/>"
                                      "</xsl:template>");
  EXPECT_EQ(events,
            "START_DOCUMENT@1:1\n"
            "START_ELEMENT xsl:template{" +
                XSL +
                "}@1:106\n"
                "NAMESPACE xmlns:xsl{" +
                XMLNS + "}=\"" + XSL +
                "\"@1:106\n"
                "NAMESPACE xpath-default-namespace=\"urn:t\"@1:106\n"
                "ATTRIBUTE match=\"a\"@1:106\n"
                // On a literal result element only the XSLT namespace's attribute is a setting.
                "START_ELEMENT lre@1:148\n"
                "NAMESPACE xsl:xpath-default-namespace{" +
                XSL +
                "}=\"urn:l\"@1:148\n"
                "END_ELEMENT@1:148\n"
                "START_ELEMENT plain@1:188\n"
                "ATTRIBUTE xpath-default-namespace=\"urn:n\"@1:188\n"
                "END_ELEMENT@1:188\n"
                "END_ELEMENT@1:203\n"
                "END_DOCUMENT@1:203\n");
}

// Neighbouring chunks are not merged, and an empty CDATA section still gives a TEXT event with an
// empty value. The reference &amp; does not split its chunk: it arrives with the e after it as one
// text, "&e".
TEST(XercesXSLT2Lexer, TextChunksStaySeparateAndCommentsAndInstructionsGiveNothing) {
  StylesheetFixture f;
  EXPECT_EQ(f.events("<?xml version='1.0'?><!-- c --><r>a<![CDATA[<b>]]><![CDATA[]]>c<!-- x --><?pi d?>&amp;e</r>"),
            "START_DOCUMENT@1:1\n"
            "START_ELEMENT r@1:35\n"
            "TEXT \"a\"@1:36\n"
            "TEXT \"<b>\"@1:51\n"
            "TEXT \"\"@1:63\n"
            "TEXT \"c\"@1:64\n"
            "TEXT \"&e\"@1:88\n"
            "END_ELEMENT@1:92\n"
            "END_DOCUMENT@1:92\n");
}

// Callers can test for a missing name part by comparing the pointer with null. Here xmlns=''
// leaves the element without a namespace, so its URI must be null rather than an empty string.
TEST(XercesXSLT2Lexer, AbsentPrefixesAndURIsAreNullNeverEmpty) {
  StylesheetFixture f;
  f.open("<r xmlns='' a='1'/>");
  yyltype location{};
  for (f.lexer().nextEvent(&location); f.lexer().getEventType() != XSLT2Lexer::END_DOCUMENT;
       f.lexer().nextEvent(&location)) {
    SCOPED_TRACE(f.describeEvent());
    // The placeholders are not null, so a getEventName that leaves prefix or uri untouched fails
    // the checks below.
    const XMLCh* prefix = u"unset";
    const XMLCh* uri = u"unset";
    const XMLCh* localname = nullptr;
    f.lexer().getEventName(prefix, uri, localname);
    const XSLT2Lexer::EventType type = f.lexer().getEventType();
    if (type == XSLT2Lexer::START_ELEMENT || type == XSLT2Lexer::ATTRIBUTE) {
      EXPECT_EQ(uri, nullptr);
    } else if (type != XSLT2Lexer::NAMESPACE) {
      // Reached for the start of the document and the end of an element, which carry no name at
      // all.
      EXPECT_EQ(localname, nullptr);
    }
    EXPECT_EQ(prefix, nullptr);
  }
}

TEST(XercesXSLT2Lexer, MalformedInputRaisesTheScannersMessageAtItsPlace) {
  struct Case {
    const char* name;
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"mismatched tag", "<a>\n<b></a>", "Error parsing document: expected end of tag 'b' [err:XPST0003] @2:6"},
      {"duplicate attribute", "<a x='1' x='2'/>",
       "Error parsing document: attribute 'x' is already specified for element 'a' [err:XPST0003] @1:17"},
      {"unbound prefix", "<p:a/>",
       "Error parsing document: prefix 'p' can not be resolved to namespace URI [err:XPST0003] @1:7"},
      {"truncated", "<a><b>text",
       "Error parsing document: input ended before all started tags were ended; last tag started is 'b' "
       "[err:XPST0003] @1:11"},
      {"empty input", "", "Error parsing document: invalid document structure [err:XPST0003] @1:1"},
      {"missing external DTD", "<!DOCTYPE a SYSTEM 'file:///nonexistent-vantor/missing.dtd'><a/>",
       "Error parsing document: unable to open DTD document 'file:///nonexistent-vantor/missing.dtd' "
       "[err:XPST0003] @1:61"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case, so that no lexer carries a failed scan into the next one.
    StylesheetFixture f;
    EXPECT_EQ(f.eventError(c.text), c.error);
  }
}

// A stylesheet comes from anyone too: it gets the limits every parser of the library has.
TEST(XercesXSLT2Lexer, HostileStylesheetsAreRefusedWithTheLimitNamed) {
  // Each entity from l1 to l9 refers ten times to the one before it, so l9 would expand to 10^9
  // copies of "lol". The limit of 50000 expansions has to stop this long before the text is built.
  std::string laughs = "<!ENTITY l0 'lol'>";
  for (int i = 1; i <= 9; ++i) {
    laughs += "<!ENTITY l" + std::to_string(i) + " '";
    for (int j = 0; j < 10; ++j) laughs += "&l" + std::to_string(i - 1) + ";";
    laughs += "'>";
  }
  std::string deep;
  for (int i = 0; i < 20000; ++i) deep += "<a>";
  // The end tags make the document well-formed, which leaves its depth, twice the limit, as the
  // only ground for refusing it.
  for (int i = 0; i < 20000; ++i) deep += "</a>";
  const struct {
    const char* name;
    std::string text;
    const char* error;
  } cases[] = {
      {"billion laughs", "<!DOCTYPE a [" + laughs + "]><a>&l9;</a>", "more than '50000' entity expansions"},
      {"20,000 levels", deep, "nests elements deeper than the limit of 10000 levels"},
      {"an entity on the network", "<!DOCTYPE a [<!ENTITY e SYSTEM 'http://127.0.0.1:9/e'>]><a>&e;</a>",
       "is not read: network access is turned off"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StylesheetFixture f;
    const std::string error = f.eventError(c.text);
    // Only the part that names the limit is compared; the whole message is printed when it is not
    // found.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// After an error the lexer must repeat that error, with the same place, instead of resuming the
// scanner in the middle of a broken document.
TEST(XercesXSLT2Lexer, AFailedScanIsNeverRunAgain) {
  StylesheetFixture f;
  f.open("<a><b/></c>");
  yyltype location{};
  const auto readToTheEnd = [&] {
    // Only an exception leaves this loop. A lexer that answered with the sticky end of the
    // document after a failure would hang the test, not fail it.
    for (;;) f.lexer().nextEvent(&location);
  };
  const RaisedError first = raised(readToTheEnd);
  const RaisedError second = raised(readToTheEnd);
  EXPECT_EQ(first.reason, "Error parsing document: expected end of tag 'a' [err:XPST0003]");
  EXPECT_EQ(second.reason, first.reason);
  EXPECT_EQ(second.line, first.line);
  EXPECT_EQ(second.column, first.column);
}

TEST(XercesXSLT2Lexer, AnErrorNamesTheStylesheetAsItsFile) {
  StylesheetFixture f;
  try {
    f.events("<a>");
    // FAIL returns from the test without throwing, so the handler below does not see it.
    FAIL() << "no error";
  } catch (const XQException& e) {
    EXPECT_EQ(utf8(e.getQueryFile()), "test.xsl");
  }
}

/// Answers every external entity with the text it was made with.
class MemoryEntities : public XMLEntityResolver {
public:
  // Keeps the pointer, not a copy, so the text must outlive the resolver and the sources it makes.
  explicit MemoryEntities(const char* text) : text_(text) {}
  InputSource* resolveEntity(XMLResourceIdentifier* resource) override {
    systemId = utf8(resource->getSystemId());
    // The caller takes ownership of the source. The source reads the characters in place, since
    // MemBufInputSource does not adopt its buffer by default.
    return new MemBufInputSource(reinterpret_cast<const XMLByte*>(text_), XMLString::stringLen(text_), "entity");
  }
  // The system identifier of the latest request, kept so that a test can check what was asked for.
  std::string systemId;

private:
  const char* text_;
};

// Text from the entity is placed by the entity's own columns: its 17 characters end at 1:18. The
// end tag after it is counted in the main document again, at 1:57.
TEST(XercesXSLT2Lexer, ExternalEntitiesComeThroughTheContextsResolver) {
  StylesheetFixture f;
  MemoryEntities entities("from the resolver");
  f.context.setXMLEntityResolver(&entities);
  EXPECT_EQ(f.events("<!DOCTYPE r [<!ENTITY e SYSTEM 'urn:entity'>]><r>&e;</r>"),
            "START_DOCUMENT@1:1\n"
            "START_ELEMENT r@1:50\n"
            "TEXT \"from the resolver\"@1:18\n"
            "END_ELEMENT@1:57\n"
            "END_DOCUMENT@1:57\n");
  EXPECT_EQ(entities.systemId, "urn:entity");
}

TEST(XercesXSLT2Lexer, LongStylesheetsTestForAnInterruptAsTheyAreRead) {
  StylesheetFixture f;
  std::string text = "<r>";
  for (int i = 0; i < 5000; ++i) text += "<a/>";
  f.open(text + "</r>");
  // Set only after the text is opened, so that the error is raised inside the loop that catches
  // it.
  f.context.setInterruptHook([] { VANTOR_RAISE(DynamicErrorException, u"test", u"stop [err:FOER0000]", nullptr); });
  int events = 0;
  const RaisedError error = raised([&] {
    yyltype location{};
    // The count goes up only after a call returns, so it holds the number of events delivered
    // before the interrupt. It is declared outside the lambda to survive the exception.
    for (;; ++events) f.lexer().nextEvent(&location);
  });
  EXPECT_EQ(error.reason, "stop [err:FOER0000]");
  // The 5000 empty elements alone give 10000 events, so a lower count proves that the hook ran
  // before the text was read through.
  EXPECT_LT(events, 10000);
}

}  // namespace
}  // namespace vt
