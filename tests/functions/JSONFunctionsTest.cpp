// vantor:parse-json and vantor:serialize-json: the errors of malformed JSON
// and of XML outside the JSON form, hand-written XML, errors raised by the
// receiving handler, and projection.
#include <vantor/axis/NodeTest.hpp>
#include <vantor/functions/VantorFunction.hpp>
#include <vantor/functions/json/FunctionParseJSON.hpp>
#include <vantor/optimizer/QueryPathNode.hpp>

#include "functions/json/JSONSerializer.hpp"
#include "support/DocumentFixture.hpp"
#include "support/EventRecorder.hpp"
#include "support/TestSupport.hpp"

#include <xercesc/util/PlatformUtils.hpp>

#include <memory>
#include <string>

// Checks the conversion between JSON text and its XML form in both directions, mostly through
// compiled calls whose items or errors are compared as text. JSON goes as a string literal into
// vantor:parse-json; XML is first read by vantor:parse-xml, and its root element is handed to
// vantor:serialize-json. Two tests go beneath the calls, one sending events straight to a
// JSONSerializer and one giving parseJSON a handler that throws. The last attaches a projection
// tree to a compiled call and looks at which nodes survive.
XERCES_CPP_NAMESPACE_USE

namespace vt {
namespace {

using Labels = std::vector<std::string>;

class JSONFunctionsTest : public DocumentFixture {
protected:
  // Calls are built by lexical name, so the prefix has to be bound before a test compiles one.
  JSONFunctionsTest() { context.setNamespaceBinding(u"vantor", VantorFunction::XMLChFunctionURI); }

  // Only builds the call. The caller compiles and evaluates it, so the same helper serves tests
  // that expect an error and tests that go on to use the node.
  ASTNode* parseJSON(const char* json) { return build.call("vantor:parse-json", {build.string(json)}); }
  /// The root element of `xml`, read by vantor:parse-xml.
  ASTNode* element(const char* xml) {
    // The child step moves from the parsed document to its root element, so the serializer is
    // given an element, not a document node. The XML must be well-formed, or the error would come
    // from parsing instead.
    return build.path({build.call("vantor:parse-xml", {build.string(xml)}), build.step(XQStep::CHILD, "*")});
  }
  ASTNode* serializeJSON(const char* xml) { return build.call("vantor:serialize-json", {element(xml)}); }
  // Compiling and evaluating both happen inside the lambda, so an error from either stage is
  // caught. Evaluation is needed because malformed content is an error of running the call, not of
  // building it.
  RaisedError failure(ASTNode* call) {
    return raised([&] { labels(build.compile(call)); });
  }
};

// A text shorter than the prefix simply compares unequal, since compare stops at the end of the
// text.
bool startsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

TEST_F(JSONFunctionsTest, MalformedJSONRaisesTheParsersMessageWithItsPlace) {
  struct Case {
    const char* json;
    const char* firstLine;
  };
  // The rows cover input that ends too soon, input left over after a complete value, comments, and
  // misplaced characters. In [01] the 0 is already a whole number, so the 1 arrives where a comma
  // or a closing bracket is due; in {"a":1,} the brace stands where the next key should be.
  const Case cases[] = {
      {"[1,2", "JSON parse error: premature EOF"},
      {"{", "JSON parse error: premature EOF"},
      {"{\"a\":", "JSON parse error: premature EOF"},
      {"", "JSON parse error: premature EOF"},
      {"[1] x", "JSON parse error: trailing garbage"},
      {"1 2", "JSON parse error: trailing garbage"},
      {"[1 /* c */]", "JSON lexical error: probable comment found in input text, comments are not enabled."},
      {"// c\n[1]", "JSON lexical error: probable comment found in input text, comments are not enabled."},
      {"{\"a\":1,}", "JSON parse error: invalid object key (must be a string)"},
      {"[01]", "JSON parse error: after array element, I expect ',' or ']'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const RaisedError error = failure(parseJSON(c.json));
    EXPECT_EQ(error.type, "FunctionException");
    EXPECT_EQ(error.operation, "FunctionParseJSON::parseJSON");
    // The added line break makes the whole first line match, not just its beginning; the excerpt
    // and the pointer follow on later lines.
    EXPECT_TRUE(startsWith(error.reason, std::string(c.firstLine) + "\n")) << error.reason;
    EXPECT_NE(error.reason.find("(right here) ------^"), std::string::npos) << error.reason;
  }
  // The excerpt sits so that the pointer ends under the place yajl stopped.
  EXPECT_EQ(failure(parseJSON("[1] x")).reason,
            "JSON parse error: trailing garbage\n"
            "                                   [1] x\n"
            "                     (right here) ------^");
}

// These texts are well-formed as JSON, yet their strings decode to characters that XML forbids.
// The refusal therefore concerns the decoded value, and it covers object keys as well as array
// members.
TEST_F(JSONFunctionsTest, StringsXMLCannotHoldAreRefusedWithTheirPlace) {
  struct Case {
    const char* json;
    const char* reason;
  };
  // The backslash is doubled in the rows below, so the input holds the six-character escape and no
  // actual zero character; that appears only once the JSON string is decoded.
  const char* zero = "JSON string contains the character U+0000, which is not an XML character\n";
  const Case cases[] = {
      {"[\"ab\\u0000cd\"]", zero},
      {"{\"k\\u0000\":1}", zero},
      {"[\"\\udc00\"]", "JSON string contains an unpaired surrogate, which is not an XML character\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const RaisedError error = failure(parseJSON(c.json));
    EXPECT_EQ(error.type, "FunctionException");
    EXPECT_TRUE(startsWith(error.reason, c.reason)) << error.reason;
    // The inputs are short enough for the excerpt to quote them whole, so the complete text can be
    // searched for.
    EXPECT_NE(error.reason.find(c.json), std::string::npos) << error.reason;
  }
}

// The word after "expecting" is the serializer's own term: type='object' is reported as map.
// Without a type attribute, an item child makes the value an array, which is why the text in
// <json><item/>x</json> is reported against an array. Inside an object even a single space between
// two pairs counts as a text node and is refused.
TEST_F(JSONFunctionsTest, SerializeJSONErrorTexts) {
  struct Case {
    const char* xml;
    const char* reason;
  };
  const Case cases[] = {
      {"<json type='array'><item/><pair name='a'/></json>",
       "Invalid input to vantor:serialize-json() - found 'pair', expecting array"},
      {"<json type='object'><item/></json>", "Invalid input to vantor:serialize-json() - found 'item', expecting map"},
      {"<json type='string'><item/></json>",
       "Invalid input to vantor:serialize-json() - found 'item', expecting string"},
      {"<json type='object'><pair name='a'/> <pair name='b'/></json>",
       "Invalid input to vantor:serialize-json() - found text node, expecting map"},
      {"<json><item/>x</json>", "Invalid input to vantor:serialize-json() - found text node, expecting array"},
      {"<json type='null'>x</json>", "Invalid input to vantor:serialize-json() - found text node, expecting null"},
      {"<json><x/></json>", "Unknown element name in vantor:serialize-json()"},
      {"<j:json xmlns:j='urn:j'/>", "Unknown element name in vantor:serialize-json()"},
      {"<json name='a'/>", "Unknown attribute name {}name in vantor:serialize-json()"},
      {"<json><item name='a'/></json>", "Unknown attribute name {}name in vantor:serialize-json()"},
      {"<json kind='a'/>", "Unknown attribute name {}kind in vantor:serialize-json()"},
      {"<json xml:lang='en'/>",
       "Unknown attribute name {http://www.w3.org/XML/1998/namespace}lang in vantor:serialize-json()"},
      // Only the root is a whole JSON text; members need their container.
      {"<pair name='a'/>", "Invalid input to vantor:serialize-json() - found 'pair', expecting json"},
      {"<item type='number'>1</item>", "Invalid input to vantor:serialize-json() - found 'item', expecting json"},
      {"<json type='array'><json/></json>", "Invalid input to vantor:serialize-json() - found 'json', expecting array"},
      // A member without its key, or number and boolean text that JSON has
      // no such value for, would write JSON that reads back as nothing.
      {"<json type='object'><pair type='number'>1</pair></json>",
       "Invalid input to vantor:serialize-json() - found 'pair', expecting a 'name' attribute"},
      {"<json type='object'><pair/></json>",
       "Invalid input to vantor:serialize-json() - found 'pair', expecting a 'name' attribute"},
      {"<json type='number'>12abc</json>",
       "Invalid input to vantor:serialize-json() - found '12abc', expecting number"},
      {"<json><item type='number'>01</item></json>",
       "Invalid input to vantor:serialize-json() - found '01', expecting number"},
      {"<json><item type='number'>1.</item></json>",
       "Invalid input to vantor:serialize-json() - found '1.', expecting number"},
      {"<json><item type='number'>+1</item></json>",
       "Invalid input to vantor:serialize-json() - found '+1', expecting number"},
      {"<json><item type='number'>1e</item></json>",
       "Invalid input to vantor:serialize-json() - found '1e', expecting number"},
      {"<json><item type='number'/></json>", "Invalid input to vantor:serialize-json() - found '', expecting number"},
      {"<json type='object'><pair name='a' type='boolean'>yes</pair></json>",
       "Invalid input to vantor:serialize-json() - found 'yes', expecting boolean"},
      {"<json type='boolean'>True</json>",
       "Invalid input to vantor:serialize-json() - found 'True', expecting boolean"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    const RaisedError error = failure(serializeJSON(c.xml));
    EXPECT_EQ(error.type, "FunctionException");
    EXPECT_EQ(error.operation, "FunctionSerializeJSON::createSequence");
    // The whole message is compared here, unlike in the parsing tests, because these errors carry
    // no excerpt.
    EXPECT_EQ(error.reason, c.reason);
  }
}

TEST_F(JSONFunctionsTest, SerializeJSONOfHandWrittenXML) {
  struct Case {
    const char* xml;
    const char* json;  // nullptr: the empty sequence
  };
  // Without a type the content decides: nothing gives null, text gives a string, and item children
  // give an array. A type the serializer does not know, such as integer, gives a string. Number
  // text keeps its spelling, so -1.5E+3 and the spaces round 1 come out unchanged. An empty number
  // or boolean gives the empty sequence at the root, though an empty number item is an error.
  const Case cases[] = {
      {"<json/>", "null"},
      {"<json>a\"b/c\\d</json>", "\"a\\\"b\\/c\\\\d\""},
      {"<json><item type='number'>1</item><item/><item>x</item></json>", "[1,null,\"x\"]"},
      {"<json type='object'><pair name='a'/><pair name='b' type='array'/></json>", "{\"a\":null,\"b\":[]}"},
      // The key is written first whatever the order of the attributes.
      {"<json type='object'><pair type='string' name='k\"'>v</pair><pair type='object' name='o'/></json>",
       "{\"k\\\"\":\"v\",\"o\":{}}"},
      {"<json type='integer'>5</json>", "\"5\""},
      {"<json type='string'/>", "\"\""},
      {"<json type='number'>-1.5E+3</json>", "-1.5E+3"},
      {"<json type='number'> 1 </json>", " 1 "},
      {"<json type='boolean'>false</json>", "false"},
      {"<json type='number'/>", nullptr},
      {"<json type='boolean'/>", nullptr},
      // Comments and processing instructions are not part of the value.
      {"<json type='array'><!--c--><item type='number'>1<?p?>2</item><?p?></json>", "[12]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    // A null entry stands for no item at all, which differs from the single item "null" that
    // <json/> yields.
    EXPECT_EQ(labels(build.compile(serializeJSON(c.xml))), c.json == nullptr ? Labels{} : Labels{c.json});
  }
  // An empty argument gives an empty result, not an error and not the JSON text null.
  EXPECT_EQ(labels(build.compile(build.call("vantor:serialize-json", {build.sequence()}))), Labels{});
}

// Events of a store that says "no namespace" with an empty URI rather than null.
TEST_F(JSONFunctionsTest, AnEmptyNamespaceURIIsNoNamespace) {
  // The events are sent by hand so that the URI can be an empty string. If that were taken for a
  // namespace, json, item and type would all be unknown names.
  JSONSerializer serializer(nullptr);
  serializer.startElementEvent(nullptr, u"", u"json");
  // The type has to arrive after the start of its element and before the first child, since it
  // decides how the members are written. The item has no type, so its text makes it a string.
  serializer.attributeEvent(nullptr, u"", u"type", u"array", nullptr, nullptr);
  serializer.startElementEvent(nullptr, u"", u"item");
  serializer.textEvent(u"x");
  serializer.endElementEvent(nullptr, u"", u"item", nullptr, nullptr);
  serializer.endElementEvent(nullptr, u"", u"json", nullptr, nullptr);
  EXPECT_EQ(utf8(serializer.getText()), "[\"x\"]");
}

// A handler's error must cross yajl, which is C, and arrive as it was raised.
TEST_F(JSONFunctionsTest, AnErrorOfTheReceivingHandlerPassesUnchanged) {
  // A type of its own, unrelated to the library's exceptions: if the error were caught and raised
  // again as a FunctionException, EXPECT_THROW would fail.
  struct Interrupt {};
  // Records events like its base until the first text arrives, then throws in place of recording
  // it.
  struct Refusing : EventRecorder {
    void textEvent(const XMLCh*, unsigned int) override { throw Interrupt(); }
  };
  Refusing handler;
  EXPECT_THROW(FunctionParseJSON::parseJSON(u"[null,\"a\",true]", &handler, &context, nullptr), Interrupt);
  // The null member sends no text and is recorded in full. The string "a" sends the first text, so
  // the record ends after its type attribute: its end tag and the member true never arrive.
  EXPECT_EQ(handler.events, (Labels{"<json", "@type=array", "<item", "@type=null", "</item", "<item", "@type=string"}));
}

TEST_F(JSONFunctionsTest, ParseJSONFollowsTheProjectionTree) {
  // json/@type: the members are not needed.
  const NodeTest jsonTest(Node::element_string, nullptr, u"json");
  // The tree is given the addresses of both node tests, so they are declared before it and
  // destroyed after it.
  const NodeTest typeTest(Node::attribute_string, nullptr, u"type");
  std::unique_ptr<QueryPathNode> tree(new (XMLPlatformUtils::fgMemoryManager) QueryPathNode(
      &jsonTest, QueryPathNode::CHILD, XMLPlatformUtils::fgMemoryManager));
  tree->appendChild(new (XMLPlatformUtils::fgMemoryManager)
                        QueryPathNode(&typeTest, QueryPathNode::ATTRIBUTE, XMLPlatformUtils::fgMemoryManager));
  ASTNode* call = build.compile(parseJSON("{\"a\":1}"));
  // Compiling may hand back a different node from the one built, and the cast below is valid only
  // if the function call itself is still there.
  ASSERT_EQ(call->getType(), ASTNode::FUNCTION);
  // The call receives a bare pointer while the unique_ptr keeps ownership, so the tree has to stay
  // alive through each evaluation below.
  static_cast<FunctionParseJSON*>(call)->setQueryPathTree(tree.get());
  // Evaluates the same call afresh each time, takes the json element it returns, and lists that
  // element's nodes on the given axis. A change to the context between two uses therefore takes
  // effect.
  const auto kept = [&](XQStep::Axis axis) {
    Result result = call->createResult(&context, 0);
    const Node::Ptr json(static_cast<const Node*>(result->next(&context).get()));
    return labels(build.compile(build.path({one(json), build.step(axis, "*")})));
  };
  // The object {"a":1} would normally have a pair child; the tree asks only for the type
  // attribute, so the child is gone and the attribute stays.
  EXPECT_EQ(kept(XQStep::CHILD), Labels{});
  EXPECT_EQ(kept(XQStep::ATTRIBUTE), Labels{"@type"});
  // The tree alone does not project: the context's switch must be on too.
  context.setProjection(false);
  EXPECT_EQ(kept(XQStep::CHILD), Labels{"pair"});
}

}  // namespace
}  // namespace vt
