// What every node constructor shares: the string value of parts, content
// events with atomic values as text, computed names, new node identities.
#include <vantor/ast/XQContentSequence.hpp>
#include <vantor/ast/XQDOMConstructor.hpp>
#include <vantor/ast/XQNameExpression.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>

#include "ast/ConstructorTest.hpp"

#include <xercesc/framework/XMLBuffer.hpp>

// Builds constructor trees, compiles them and compares the events, serialised text, nodes or error
// codes that come out. A tree has to be compiled before it is evaluated, so the place of the
// compile call decides whether an error counts as one of typing or of evaluation. Evaluation runs
// on the fixture's one dynamic context, which is made on first use, so the static context is set
// up before it. The fixture's build object is also shared: a location set on it marks the nodes
// built afterwards.
XERCES_CPP_NAMESPACE_USE

namespace vt {
namespace {

using ConstructorContentTest = ConstructorTest;

// Spaces go between the items of one part, not between parts. For "a{1, 2}b" the middle part gives
// "1 2" and the value is "a" + "1 2" + "b" = "a1 2b". In the second case the same text arises
// because the space is a part of its own. An empty part adds neither text nor a space.
TEST_F(ConstructorContentTest, ItemsOfOnePartAreSpacedAndPartsRunTogether) {
  const struct {
    const char* what;
    Nodes parts;
    const char* value;
  } cases[] = {
      {"a{1, 2}b", {build.string("a"), integers({1, 2}), build.string("b")}, "a1 2b"},
      {"a{1} {2}b", {build.string("a"), integers({1}), build.string(" "), integers({2}), build.string("b")}, "a1 2b"},
      {"{()}x{()}", {build.sequence(), build.string("x"), build.sequence()}, "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(events(compile(element("e", {attribute("a", c.parts)}))),
              (Texts{"<e", std::string("@a=") + c.value, "</e"}));
  }
}

// The buffer alone can't tell an empty sequence from a zero-length string, since both leave it
// empty; only the returned flag does. The buffer can be reused between the calls because the first
// one adds nothing.
TEST_F(ConstructorContentTest, StringValueReportsWhetherAnyItemCame) {
  XMLBuffer buffer;
  EXPECT_FALSE(XQDOMConstructor::getStringValue(compile(build.sequence()), buffer, dyn()));
  EXPECT_TRUE(buffer.isEmpty());
  EXPECT_TRUE(XQDOMConstructor::getStringValue(compile(build.string("")), buffer, dyn()));
  EXPECT_TRUE(buffer.isEmpty());
}

TEST_F(ConstructorContentTest, AtomicContentBecomesTextSpacedOnlyWithinOneExpression) {
  // Two content expressions: the items 1 and 2 of the first get a space event between them, while
  // 3 starts the second and follows directly. The element therefore reads "1 23", not "1 2 3".
  ASTNode* adjacent = compile(element("e", {}, {integers({1, 2}), integers({3})}));
  EXPECT_EQ(events(adjacent), (Texts{"<e", "text:1", "text: ", "text:2", "text:3", "</e"}));
  const std::vector<Node::Ptr> built = nodes(adjacent);
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(utf8(built[0]->asString(dyn())), "<e>1 23</e>");
  EXPECT_EQ(xml(compile(element("e", {}, {integers({1}), element("x"), integers({2})}))), "<e>1<x/>2</e>");
}

TEST_F(ConstructorContentTest, ADocumentInContentContributesItsChildren) {
  // The document node leaves no event of its own: no "doc" or "/doc" appears between the start and
  // end of e, only its child element and text.
  ASTNode* tree = compile(element("e", {}, {document(build.sequence({element("a"), build.string("t")}))}));
  EXPECT_EQ(events(tree), (Texts{"<e", "<a", "</a", "text:t", "</e"}));
}

// An element made by enclosed content keeps its wrapper, which applies the
// copy-namespaces mode; one written straight in the content needs none.
TEST_F(ConstructorContentTest, ContentThatIsAConstructorLosesItsWrapper) {
  XQElementConstructor* direct = element("d");
  // This has to be set before the compile below, which decides about the wrapper. Without it, d
  // would be treated like the element "a", which stays wrapped.
  direct->setDirectChild();
  XQElementConstructor* outer = astCast<XQElementConstructor>(
      compile(element("e", {}, {element("a"), integers({1}), direct, build.text(build.string("t"))})));
  // The checks below go by position: a, the integers, d, the text constructor. The integers keep
  // their wrapper as they still have to become text; the text constructor loses it without being
  // marked as a direct child.
  ASSERT_EQ(outer->getChildren()->size(), 4u);
  EXPECT_TRUE(XQContentSequence::isInstance((*outer->getChildren())[0]));
  EXPECT_TRUE(XQContentSequence::isInstance((*outer->getChildren())[1]));
  EXPECT_TRUE(XQDOMConstructor::isInstance((*outer->getChildren())[2]));
  EXPECT_TRUE(XQDOMConstructor::isInstance((*outer->getChildren())[3]));
}

TEST_F(ConstructorContentTest, ComputedNamesFromStrings) {
  // The binding has to come before the table, because the integer case in it calls dyn(), which
  // creates the dynamic context.
  context.setNamespaceBinding(u"p", u"urn:p");
  build.at(3, 9);
  // The case typed as string or integer gets past typing because its static type allows a string;
  // the item 7 is then refused in evaluation. The plain integer has no such way through and
  // already fails in typing, with the same code.
  const struct {
    const char* what;
    ASTNode* name;
    const char* result;  // the element, or the error code
    bool atTyping;
  } cases[] = {
      {"a bound prefix", build.string("p:n"), "<p:n xmlns:p=\"urn:p\"/>", false},
      {"an unbound prefix", build.string("q:n"), "XQDY0074", false},
      {"not a QName", build.string("1n"), "XQDY0074", false},
      {"a QName value", build.qname(u"urn:q", u"q", u"n"), "<q:n xmlns:q=\"urn:q\"/>", false},
      {"an integer typed as string or integer",
       build.items({dyn()->getItemFactory()->createInteger(7, dyn())}, nullptr,
                   StaticType(StaticType::STRING_TYPE | StaticType::DECIMAL_TYPE)),
       "XPTY0004", false},
      {"an integer", build.integer("7"), "XPTY0004", true},
      {"no name", build.sequence(), "XPTY0004", true},
      {"two names", build.sequence({build.string("a"), build.string("b")}), "XPTY0004", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASTNode* tree = computedElement(c.name);
    if (c.atTyping) {
      // The compile itself throws here, so there is no tree to evaluate and the case ends.
      EXPECT_EQ(errorCode([&] { compile(tree); }), c.result);
      continue;
    }
    compile(tree);
    // A result that starts with '<' is the expected element; anything else is an error code.
    if (c.result[0] == '<') {
      EXPECT_EQ(xml(tree), c.result);
      continue;
    }
    // Compilation has already succeeded outside the lambda, so this error can only come from
    // evaluation.
    const RaisedError error = raised([&] { xml(tree); });
    EXPECT_EQ(error.code, c.result);
    EXPECT_EQ(error.line, 3u);
  }
  EXPECT_EQ(errorReason([&] { compile(computedElement(build.integer("7"))); }),
            "The name expression must be a single xs:QName, xs:string or xs:untypedAtomic - the expression has a "
            "static type of xs:decimal [err:XPTY0004]");
}

TEST_F(ConstructorContentTest, ADirectNameWithAnUnboundPrefixFailsAtResolution) {
  // Only resolution runs, which shows that a direct name is checked before typing. The code also
  // differs from the XQDY0074 that a computed name with an unbound prefix raises at run time.
  EXPECT_EQ(errorCode([&] { build.resolve(element("q:e")); }), "XPST0081");
}

TEST_F(ConstructorContentTest, ConstructedNodesAreNewEachTimeAndNavigate) {
  ASTNode* tree = compile(element("a", {}, {element("b")}));
  // One compiled tree is evaluated twice. The two results look alike, so equals() must go by node
  // identity for the check below to hold.
  const std::vector<Node::Ptr> first = nodes(tree);
  const std::vector<Node::Ptr> second = nodes(tree);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_FALSE(first[0]->equals(second[0]));
  Result children = first[0]->dmChildren(dyn(), nullptr);
  const Item::Ptr b = children->next(dyn());
  ASSERT_TRUE(b.notNull());
  // The cast relies on the only child of a being the element b. Its parent must be the very node
  // that was returned, while that root has no parent itself.
  const Node::Ptr parent = static_cast<const Node*>(b.get())->dmParent(dyn());
  ASSERT_TRUE(parent.notNull());
  EXPECT_TRUE(parent->equals(first[0]));
  EXPECT_TRUE(first[0]->dmParent(dyn()).isNull());
  // <a><b/></a>/b/..
  ASTNode* up = compile(build.path(
      {element("a", {}, {element("b")}), build.step(XQStep::CHILD, "b"), build.step(XQStep::PARENT, nullptr)}));
  // The step down to b and back up yields the whole constructed a, so its serialisation still
  // contains b.
  EXPECT_EQ(xml(up), "<a><b/></a>");
}

}  // namespace
}  // namespace vt
