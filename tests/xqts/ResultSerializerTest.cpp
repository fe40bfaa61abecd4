// The serialised form of results that the suite's expected files are compared with.
#include "ResultSerializer.hpp"

#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/utils/XStr.hpp>

#include "support/DocumentFixture.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vt {
namespace {

// Gives each test a freshly parsed document with handles to nodes of different kinds in it, and a
// way to serialise any mix of nodes and atomic values as one result.
class ResultSerializerTest : public DocumentFixture {
protected:
  void SetUp() override {
    // The declaration, the attribute, the escaped ampersand and the empty element are all there to
    // be looked for in the output.
    document = parse("<?xml version='1.0'?><a x=\"1\"><b>x &amp; y</b><c/></a>");
    element = first(document, {child("a")});
    b = first(document, {child("a"), child("b")});
    text = first(document, {child("a"), child("b"), build.step(XQStep::CHILD, nullptr, Node::text_string)});
    attribute = first(document, {child("a"), build.step(XQStep::ATTRIBUTE, "x")});
  }

  Item::Ptr string(const char* value) { return context.getItemFactory()->createString(XStr(value).str(), &context); }
  Item::Ptr integer(const char* value) { return context.getItemFactory()->createInteger(XStr(value).str(), &context); }

  // Adds the items in the order given, so neighbours in the vector are neighbours in the result;
  // an empty vector gives an empty sequence. Errors are not caught here, which the attribute test
  // relies on.
  std::string serialize(const std::vector<Item::Ptr>& items) {
    Sequence sequence;
    for (const Item::Ptr& item : items) sequence.addItem(item);
    return serializeResult(Result(sequence), &context);
  }

  Node::Ptr document;
  Node::Ptr element;
  Node::Ptr b;
  Node::Ptr text;
  Node::Ptr attribute;
};

TEST_F(ResultSerializerTest, AtomicValuesAreSpacedAndEscapedNodesAreNot) {
  struct Row {
    const char* name;
    std::vector<Item::Ptr> items;
    const char* expected;
  };
  // A space goes only between two atomic values that touch. In b, 1, 2, b that is once, between 1
  // and 2. A text node counts as a node, so "z" follows it directly, yet its ampersand is still
  // escaped as in an atomic value.
  const Row rows[] = {
      {"nothing", {}, ""},
      {"values apart by one space", {integer("1"), string("a<b&c"), integer("2")}, "1 a&lt;b&amp;c 2"},
      {"no space next to a node", {b, integer("1"), integer("2"), b}, "<b>x &amp; y</b>1 2<b>x &amp; y</b>"},
      {"a text node runs into a value", {text, string("z")}, "x &amp; yz"},
      {"a document without its declaration", {document}, "<a x=\"1\"><b>x &amp; y</b><c/></a>"},
      {"UTF-8 text", {string("\xC3\xA9\xE2\x82\xAC")}, "\xC3\xA9\xE2\x82\xAC"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(serialize(row.items), row.expected);
  }
}

TEST_F(ResultSerializerTest, AnAttributeOnItsOwnCannotBeSerialized) {
  // The attribute is refused alone and also after an element: the finished element before it does
  // not take it in, even though it is the attribute's own parent.
  EXPECT_EQ(errorCode([&] { serialize({attribute}); }), "SENR0001");
  EXPECT_EQ(errorCode([&] { serialize({element, attribute}); }), "SENR0001");
}

}  // namespace
}  // namespace vt
