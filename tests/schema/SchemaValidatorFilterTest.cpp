// Validation of event streams against an imported schema: types, defaults,
// wildcards, strict and lax errors.
#include <vantor/schema/SchemaValidatorFilter.hpp>

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/schema/DocumentCacheImpl.hpp>

#include "schema/CacheTestSupport.hpp"
#include "support/TestSupport.hpp"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLErrorReporter.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Feeds event streams through a `SchemaValidatorFilter` and compares what comes out, or the error
// it raises, with what the imported schema calls for. Most tests give XML text to `validate`,
// which parses it without a schema and sends the events through the filter into `recorder_`; the
// recorder writes them as strings into `events_`. Other tests call the filter's event methods
// directly, to form streams or error reports that a parse would not produce. `events_` is shared
// by all filters of a test, so it has to be emptied before a new stream is compared.
XERCES_CPP_NAMESPACE_USE

namespace {

using vt::errorCode;
using vt::errorReason;

// Serves both as the namespace the fixture imports and as the URI of the hand-made events, so the
// two must stay the same.
constexpr const XMLCh* V = u"urn:validate";
// Starts with a space because `doc` puts it straight after the element name. `XsiNil` searches for
// this exact text and erases it, so it has to appear verbatim in what `doc` returns.
const std::string kNamespaces = " xmlns:v='urn:validate' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'";

// Adds to the cache fixture a filter run, the recorder behind it and the location its errors
// carry. The schema lives in the inherited cache, and the documents are parsed by a different one.
class SchemaValidatorFilterTest : public vt::CacheTest {
protected:
  // Runs before each test body, since gtest builds a new fixture object per test; every filter
  // below can therefore count on the grammar for `V` being in `cache()`.
  SchemaValidatorFilterTest() { import(V, {u"validate.xsd"}); }

  /// The events of `xml`, parsed without schema (so untyped), after validation.
  std::vector<std::string> validate(const std::string& xml, bool strict) {
    // A test may validate several documents, and `validateBoth` runs the same one twice; without
    // this the second result would start with the events of the first.
    events_.clear();
    // Takes its declarations from the fixture's cache, not from the cache that parses the document
    // below, and reports errors at `where_`.
    SchemaValidatorFilter filter(strict, &recorder_, cache().getGrammarResolver(), XMLPlatformUtils::fgMemoryManager,
                                 &where_);
    // A second cache that was never given the schema. Type names in the recorded events must then
    // come from the filter and not from the parser.
    DocumentCacheImpl plain(XMLPlatformUtils::fgMemoryManager);
    plain.setDoPSVI(false);
    // The source reads the bytes of `xml` in place, so the string has to live until the parse is
    // over. The id `mem:doc` comes back in the first recorded event, which `document` expects.
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), u"mem:doc");
    // The filter takes the place of the event handler: the parser pushes into it, and it pushes
    // into `recorder_`. A validation error leaves through this call, and the return below is then
    // not reached.
    plain.parseDocument(source, &filter, nullptr);
    // Returned by value, so a later run can clear `events_` without changing a result the caller
    // still holds.
    return events_;
  }

  /// `validate` in both modes: the events when they agree, else a failure.
  std::vector<std::string> validateBoth(const std::string& xml) {
    const std::vector<std::string> strict = validate(xml, true);
    // A difference is recorded as a non-fatal failure, and the strict events are still returned,
    // so the caller's own comparison runs as well.
    EXPECT_EQ(validate(xml, false), strict) << xml;
    return strict;
  }

  // Declared ahead of `recorder_`, which holds its address, so that it is destroyed after the
  // recorder.
  std::vector<std::string> events_;
  vt::RecordingBuilder recorder_{&events_};
  const LocationInfo where_{u"query.xq", 4, 2};
};

/// The document `<name` + the namespace declarations + `rest`.
std::string doc(const std::string& name, const std::string& rest) {
  // `rest` has to finish the start tag itself. With `v:num` and `> 42 </v:num>` the result is
  // `<v:num`, the two declarations, then `> 42 </v:num>`; attributes go before the `>` with a
  // leading space, as in ` xsi:nil='true'/>`.
  return "<" + name + kNamespaces + rest;
}

// Listed in the order in which `kNamespaces` declares them, because the event lists are compared
// position by position.
const std::vector<std::string> kDeclarations = {"xmlns:v=urn:validate",
                                                "xmlns:xsi=http://www.w3.org/2001/XMLSchema-instance"};

/// The events of a `doc` document: `root`'s start, its declarations, then `rest`.
std::vector<std::string> document(const std::string& root, std::initializer_list<std::string> rest) {
  // The first entry carries the system id that `validate` gives its source. Namespace events come
  // right after the root's start and ahead of its attributes, which is why `rest` begins with the
  // root's attributes, if it has any.
  std::vector<std::string> events = {"doc mem:doc", root};
  events.insert(events.end(), kDeclarations.begin(), kDeclarations.end());
  events.insert(events.end(), rest);
  events.push_back("/doc");
  return events;
}

// The same bad item is tried under a declared and an undeclared root, as lax mode treats the two
// differently.
TEST_F(SchemaValidatorFilterTest, UndeclaredAttributeStrictAndLax) {
  // The spaces in `code=' A '` are there for the lax case below, where the value comes out as `A`
  // with type `xs:token`: the type's whitespace rule is applied even on an element that ends up
  // untyped.
  const std::string xml = doc("v:list", "><v:item code=' A ' extra='x'><v:num>1</v:num></v:item></v:list>");
  // Below a declared root the error makes the root invalid in either mode.
  for (const bool strict : {true, false}) {
    EXPECT_EQ(errorReason([&] { validate(xml, strict); }),
              "Schema validation failed: attribute 'extra' is not declared for element 'item' [err:XQDY0027]")
        << strict;
  }

  // Lax below an undeclared root: the attribute and the element and its
  // ancestors are untyped; the declared attribute, the default and the
  // valid child keep their types.
  EXPECT_EQ(validate(doc("free", "><v:item code=' A ' extra='x'><v:num>1</v:num></v:item></free>"), false),
            document("<free", {
                                  "<v:item{urn:validate}",
                                  "@code=A xs:token",
                                  "@extra=x xs:untypedAtomic",
                                  "@status=new xs:string",
                                  "<v:num{urn:validate}",
                                  "text:1",
                                  "</v:num xs:integer",
                                  "</v:item xs:untyped",
                                  "</free xs:untyped",
                              }));
}

// `v:num` after the skipped `o:x` shows that skipping ends with the subtree: ` 5 ` is again
// trimmed to `5` and typed `xs:integer`. Attributes inside the subtree become `xs:untypedAtomic`,
// elements `xs:untyped`.
TEST_F(SchemaValidatorFilterTest, SkipWildcardLeavesItsSubtreeUntyped) {
  const std::string xml = doc("v:wild", "><o:x xmlns:o='urn:o' a='1'><o:y>t</o:y></o:x><v:num> 5 </v:num></v:wild>");
  EXPECT_EQ(validateBoth(xml), document("<v:wild{urn:validate}", {
                                                                     "<o:x{urn:o}",
                                                                     "xmlns:o=urn:o",
                                                                     "@a=1 xs:untypedAtomic",
                                                                     "<o:y{urn:o}",
                                                                     "text:t",
                                                                     "</o:y xs:untyped",
                                                                     "</o:x xs:untyped",
                                                                     "<v:num{urn:validate}",
                                                                     "text:5",
                                                                     "</v:num xs:integer",
                                                                     "</v:wild {urn:validate}wildType",
                                                                 }));
}

TEST_F(SchemaValidatorFilterTest, SimpleContentIsNormalisedAndTyped) {
  // The text event already carries the normalised value, ` 42 ` becoming `42`, while the type is
  // known only at the element's end and is reported there.
  EXPECT_EQ(validateBoth(doc("v:num", "> 42 </v:num>")),
            document("<v:num{urn:validate}", {"text:42", "</v:num xs:integer"}));
  // xsi:type picks a type derived from the declared one.
  const std::vector<std::string> retyped =
      validateBoth(doc("v:num", " xmlns:xs='http://www.w3.org/2001/XMLSchema' xsi:type='xs:int'>3</v:num>"));
  // The `xsi:type` attribute stays in the stream and gets a type of its own, `xs:QName`.
  EXPECT_EQ(vt::findEvent(retyped, "@xsi:type"),
            "@xsi:type{http://www.w3.org/2001/XMLSchema-instance}=xs:int xs:QName");
  // Without `xsi:type` the same element ends as `xs:integer`, as the first check of this test
  // shows.
  EXPECT_EQ(vt::findEvent(retyped, "</v:num"), "</v:num xs:int");
}

// Covers an empty nilled element, nilled elements with content, a nilled element followed by a
// sibling with content, and a value that is no boolean.
TEST_F(SchemaValidatorFilterTest, XsiNil) {
  EXPECT_EQ(validateBoth(doc("v:maybe", " xsi:nil='true'/>")),
            document("<v:maybe{urn:validate}",
                     {"@xsi:nil{http://www.w3.org/2001/XMLSchema-instance}=true xs:boolean", "</v:maybe xs:integer"}));

  // Text or a child element in a nilled element, and a nilled element before a sibling with content.
  const struct {
    // `element` is the local name without prefix: the error message quotes it that way, and the
    // end tag to search for is built from it as `</v:` plus the name.
    std::string xml;
    const char* element;
  } nilledWithContent[] = {
      {doc("v:maybe", " xsi:nil='true'>5</v:maybe>"), "maybe"},
      {doc("v:item", " xsi:nil='true'><v:num>1</v:num></v:item>"), "item"},
  };
  for (const auto& c : nilledWithContent) {
    SCOPED_TRACE(c.xml);
    EXPECT_EQ(errorReason([&] { validate(c.xml, true); }), std::string("Schema validation failed: element '") +
                                                               c.element + "' is nil and must be empty [err:XQDY0027]");
    // Lax raises it too for the declared root, and lets it through untyped
    // below an undeclared one.
    EXPECT_EQ(errorCode([&] { validate(c.xml, false); }), "XQDY0027");
    // Turns the document into a fragment for nesting, by cutting out the declarations that the
    // wrapping `free` element makes for it. The first row becomes `<v:maybe
    // xsi:nil='true'>5</v:maybe>`.
    std::string inner = c.xml;
    inner.erase(inner.find(kNamespaces), kNamespaces.size());
    const std::string wrapped = doc("free", ">" + inner + "</free>");
    EXPECT_EQ(vt::findEvent(validate(wrapped, false), std::string("</v:") + c.element),
              std::string("</v:") + c.element + " xs:untyped");
  }
  const std::vector<std::string> siblings =
      validate(doc("v:list", "><v:item xsi:nil='true'/><v:item><v:num>2</v:num></v:item></v:list>"), true);
  // The second item has content and is accepted, so the nil state of the first item must end with
  // that item.
  EXPECT_EQ(vt::findEvent(siblings, "</v:list"), "</v:list {urn:validate}listType");

  // A value the boolean type refuses is an error in either mode.
  for (const bool strict : {true, false}) {
    // The bad value is refused as a boolean before any question of nil content arises; the element
    // here is empty.
    EXPECT_EQ(errorReason([&] { validate(doc("v:maybe", " xsi:nil='maybe'/>"), strict); }),
              "Schema validation failed: value 'maybe' is invalid boolean [err:XQDY0027]");
  }
}

// `status` is absent from the input and has to be added once the given attributes are known but
// before `v:num` starts. The line breaks between child elements are passed on unchanged, as they
// are not part of a typed simple value.
TEST_F(SchemaValidatorFilterTest, DefaultAttributeFollowsTheGivenOnesAndPrecedesTheContent) {
  EXPECT_EQ(validateBoth(doc("v:list", ">\n  <v:item code='B'><v:num>1</v:num></v:item>\n</v:list>")),
            document("<v:list{urn:validate}", {
                                                  "text:\n  ",
                                                  "<v:item{urn:validate}",
                                                  "@code=B xs:token",
                                                  "@status=new xs:string",
                                                  "<v:num{urn:validate}",
                                                  "text:1",
                                                  "</v:num xs:integer",
                                                  "</v:item {urn:validate}itemType",
                                                  "text:\n",
                                                  "</v:list {urn:validate}listType",
                                              }));
}

// Separates what lax mode accepts, a missing declaration, from what it still refuses, a value that
// its declared type does not allow.
TEST_F(SchemaValidatorFilterTest, LaxForgivesMissingDeclarationsOnly) {
  // An undeclared element passes untyped; the declared elements below it are validated.
  const std::vector<std::string> free =
      validate("<free xmlns:v='urn:validate'><v:num>12</v:num><v:item/></free>", false);
  EXPECT_EQ(vt::findEvent(free, "</free"), "</free xs:untyped");
  EXPECT_EQ(vt::findEvent(free, "</v:num"), "</v:num xs:integer");
  EXPECT_EQ(vt::findEvent(free, "</v:item"), "</v:item {urn:validate}itemType");
  // Here the whole namespace is unknown to the cache, not just the one name.
  EXPECT_EQ(vt::findEvent(validate("<u:thing xmlns:u='urn:unknown'/>", false), "</u:thing"), "</u:thing xs:untyped");

  // A value its declared type refuses still raises.
  EXPECT_EQ(errorReason([&] { validate("<free xmlns:v='urn:validate'><v:num>abc</v:num></free>", false); }),
            "Schema validation failed: value 'abc' does not match regular expression facet '[+\\-]?[0-9]+' "
            "[err:XQDY0027]");

  // Content that breaks its model leaves the element untyped, its valid
  // children typed, below an undeclared root; a declared root it makes
  // invalid, which raises as in strict mode.
  const std::vector<std::string> misplaced =
      validate(doc("free", "><v:list><v:item/><v:num>1</v:num></v:list></free>"), false);
  // `v:list` has an item and then a misplaced `v:num`. The list loses its type, but the child is
  // still checked against its own declaration and keeps `xs:integer`.
  EXPECT_EQ(vt::findEvent(misplaced, "</v:list"), "</v:list xs:untyped");
  EXPECT_EQ(vt::findEvent(misplaced, "</v:num"), "</v:num xs:integer");
  const std::string misplacedAtTheRoot = doc("v:list", "><v:item/><v:num>1</v:num></v:list>");
  // Both calls must give the same text, so lax mode adds no wording of its own when a declared
  // root is invalid.
  EXPECT_EQ(errorReason([&] { validate(misplacedAtTheRoot, false); }),
            errorReason([&] { validate(misplacedAtTheRoot, true); }));
  EXPECT_EQ(errorCode([&] { validate(misplacedAtTheRoot, false); }), "XQDY0027");

  // The invalidity of a nested element climbs through its assessed ancestors to the root.
  const std::string nested = doc("v:list", "><v:item><v:num>1</v:num><v:item/></v:item></v:list>");
  // The inner `v:item` sits in an item that takes `num*`. The message names that innermost breach,
  // although it is the root `v:list` that turns it into an error in lax mode.
  EXPECT_EQ(errorReason([&] { validate(nested, false); }),
            "Schema validation failed: element 'item' is not allowed for content model '(num*)' [err:XQDY0027]");
}

// Each row gives a fragment of the message, and the loop checks the common text around it
// separately. In the second `duplicate` row the values are `1` and ` 1 `, which collide only once
// whitespace is normalised.
TEST_F(SchemaValidatorFilterTest, StrictErrors) {
  const struct {
    std::string xml;
    const char* reason;
  } cases[] = {
      {"<free/>", "no declaration found for element 'free'"},
      {"<u:thing xmlns:u='urn:unknown'/>", "no declaration found for element 'u:thing'"},
      {doc("v:list", "><v:item/><v:num>1</v:num></v:list>"),
       "element 'num' is not allowed for content model '(item+)'"},
      {doc("v:list", "/>"), "empty content is not valid for content model '(item+)'"},
      {doc("v:item", ">text</v:item>"), "no character data is allowed by content model"},
      {doc("v:list", "><v:item code='A'/><v:item code='A'/></v:list>"), "duplicate"},
      {doc("v:item", "><v:num>1</v:num><v:num> 1 </v:num></v:item>"), "duplicate"},
      {doc("v:item", " ref='nowhere'/>"), "'nowhere'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    const std::string reason = errorReason([&] { validate(c.xml, true); });
    // `rfind` with position 0 can match at the very start only, so this is a prefix test.
    EXPECT_EQ(reason.rfind("Schema validation failed: ", 0), 0u) << reason;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    // The suffix, with its leading space, is 15 characters long; the number has to change with the
    // text.
    EXPECT_EQ(reason.substr(reason.size() - 15), " [err:XQDY0027]") << reason;
  }
}

TEST_F(SchemaValidatorFilterTest, ReadsTheGrammarsOfADerivedCache) {
  // The schema was imported into the parent cache only, so the filter can type `v:num` here only
  // if the derived cache's resolver reaches the parent's grammars. `derived` is declared before
  // the filter and so outlives it.
  AutoDelete<DocumentCache> derived(cache().createDerivedCache(XMLPlatformUtils::fgMemoryManager));
  SchemaValidatorFilter filter(true, &recorder_, derived->getGrammarResolver(), XMLPlatformUtils::fgMemoryManager,
                               nullptr);
  filter.startElementEvent(u"v", V, u"num");
  filter.textEvent(u"8");
  // The type arguments are null, as in an untyped stream; the `xs:integer` that is recorded has
  // been supplied by the filter.
  filter.endElementEvent(u"v", V, u"num", nullptr, nullptr);
  EXPECT_EQ(events_, (std::vector<std::string>{"<v:num{urn:validate}", "text:8", "</v:num xs:integer"}));
}

TEST_F(SchemaValidatorFilterTest, ErrorsAreDynamicErrorsAtTheFiltersLocation) {
  // Caught by hand, since `errorCode` and `errorReason` give just one string and the operation and
  // location are needed too. Another exception type would pass this handler and fail the test.
  try {
    validate("<free/>", true);
    FAIL() << "no error";
  } catch (const DynamicErrorException& e) {
    EXPECT_EQ(vt::utf8(e.getOperation()), "SchemaValidatorFilter::error");
    EXPECT_EQ(vt::utf8(e.getQueryFile()), "query.xq");
    EXPECT_EQ(e.getQueryLine(), 4u);
    EXPECT_EQ(e.getQueryColumn(), 2u);
  }
}

// Starts directly with an element, as a constructed tree might, and ends with a bare `endEvent`,
// which is passed on as `end`.
TEST_F(SchemaValidatorFilterTest, ValidatesAStreamWithoutADocumentStart) {
  SchemaValidatorFilter filter(true, &recorder_, cache().getGrammarResolver(), XMLPlatformUtils::fgMemoryManager,
                               nullptr);
  filter.startElementEvent(u"v", V, u"item");
  filter.namespaceEvent(u"v", V);
  // The start of the child forces out the default attribute of `v:item`: `@status=new` is recorded
  // after the namespace and before `<v:num`.
  filter.startElementEvent(u"v", V, u"num");
  // Has no terminating zero and is passed with length 0. A filter that ignored the length would
  // read past the array, or at least let `99` into the value.
  const XMLCh unterminated[] = {u'9', u'9'};
  filter.textEvent(unterminated, 0);
  // Length 3 covers ` 7 ` and leaves out the no-break space, which is not XML whitespace and so
  // would not be trimmed away. The result is one text event, `7`.
  filter.textEvent(u" 7 \u00A0", 3);
  filter.endElementEvent(u"v", V, u"num", nullptr, nullptr);
  filter.endElementEvent(u"v", V, u"item", nullptr, nullptr);
  filter.endEvent();
  EXPECT_EQ(events_, (std::vector<std::string>{"<v:item{urn:validate}", "xmlns:v=urn:validate", "@status=new xs:string",
                                               "<v:num{urn:validate}", "text:7", "</v:num xs:integer",
                                               "</v:item {urn:validate}itemType", "end"}));
}

TEST_F(SchemaValidatorFilterTest, UnbalancedEventsAreInternalErrors) {
  SchemaValidatorFilter filter(true, &recorder_, cache().getGrammarResolver(), XMLPlatformUtils::fgMemoryManager,
                               nullptr);
  // An end without a start is a broken call sequence and not invalid content, hence the code
  // `VANTOR` and not `XQDY0027`.
  EXPECT_EQ(errorCode([&] { filter.endElementEvent(nullptr, nullptr, u"a", nullptr, nullptr); }), "VANTOR");

  filter.startElementEvent(u"v", V, u"item");
  filter.namespaceEvent(u"v", V);
  // Even empty text closes the list of attributes. `code` is declared for `v:item`, so the error
  // that follows is about the order of the events and not about the name.
  filter.textEvent(u"");
  EXPECT_EQ(errorCode([&] { filter.attributeEvent(nullptr, nullptr, u"code", u"A", nullptr, nullptr); }), "VANTOR");

  // An attribute on its own has nothing to be validated against.
  SchemaValidatorFilter alone(true, &recorder_, cache().getGrammarResolver(), XMLPlatformUtils::fgMemoryManager,
                              nullptr);
  // The first filter wrote its events into the same vector.
  events_.clear();
  alone.attributeEvent(nullptr, nullptr, u"code", u"A", nullptr, nullptr);
  EXPECT_EQ(events_, std::vector<std::string>{"@code=A xs:untypedAtomic"});
}

// Calls the error reporter interface directly to fix how a position is written. The system id is
// used when it is not empty, otherwise the public id; with neither, line and column are dropped,
// as in the row with 3 and 4. Line and column appear together if at least one is not 0, so 3 and 0
// give `:3:0`.
TEST_F(SchemaValidatorFilterTest, ReasonForm) {
  const struct {
    const XMLCh* systemId;
    const XMLCh* publicId;
    XMLFileLoc line;
    XMLFileLoc column;
    const char* reason;
  } cases[] = {
      {u"file:///in.xml", nullptr, 0, 0, "Schema validation failed: bad, file:///in.xml [err:XQDY0027]"},
      {u"file:///in.xml", u"pub", 12, 5, "Schema validation failed: bad, file:///in.xml:12:5 [err:XQDY0027]"},
      {u"", u"pub", 3, 0, "Schema validation failed: bad, pub:3:0 [err:XQDY0027]"},
      {nullptr, nullptr, 3, 4, "Schema validation failed: bad [err:XQDY0027]"},
  };
  // Lax on purpose: outside the validity domain even a report of warning level has to raise.
  SchemaValidatorFilter filter(false, &recorder_, cache().getGrammarResolver(), XMLPlatformUtils::fgMemoryManager,
                               nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(errorReason([&] {
                filter.error(0, XMLUni::fgXMLErrDomain, XMLErrorReporter::ErrType_Warning, u"bad", c.systemId,
                             c.publicId, c.line, c.column);
              }),
              c.reason);
  }
  // Lax ignores the validity domain's reports short of fatal ones.
  filter.error(0, XMLUni::fgValidityDomain, XMLErrorReporter::ErrType_Error, u"bad", nullptr, nullptr, 0, 0);
  // Same domain and same message as the ignored report above; only the severity differs, so that
  // alone decides.
  EXPECT_EQ(errorCode([&] {
              filter.error(0, XMLUni::fgValidityDomain, XMLErrorReporter::ErrType_Fatal, u"bad", nullptr, nullptr, 0,
                           0);
            }),
            "XQDY0027");
}

}  // namespace
