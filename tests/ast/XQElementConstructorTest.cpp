// Element constructors: start-tag namespace declarations, the static checks
// on declarations and attribute names, the content rules of the filter,
// construction mode and inherit-namespaces.
#include <vantor/ast/XQNamespaceBinding.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>

#include "ast/ElemConstructFilter.hpp"
#include "ast/ConstructorTest.hpp"
#include "support/EventRecorder.hpp"

#include <set>

namespace vt {
namespace {

using XQElementConstructorTest = ConstructorTest;

TEST_F(XQElementConstructorTest, DeclarationsComeFirstAndBindTheNamesOfTheElement) {
  ASTNode* tree = compile(element("p:a",
                                  {attribute("xmlns:p", {build.string("urn:p")}),
                                   attribute("xmlns", {build.string("urn:d")}), attribute("x", {build.string("1")})},
                                  {element("b")}));
  // Declarations do not stay attributes of the constructor: compiling wraps it in a namespace
  // binding, which puts the prefixes in scope for the names and content inside.
  ASSERT_TRUE(XQNamespaceBinding::isInstance(tree));
  // In the recorded text "<" opens an element, "@" marks an attribute and "</" closes an element,
  // with the namespace URI in braces where there is one. The seven events are two starts, two
  // declarations, one attribute and two ends.
  const Texts got = events(tree);
  // The table's order is not fixed: compare the declarations as a set.
  ASSERT_EQ(got.size(), 7u);
  // The name p:a is resolved with a declaration from its own start tag, although that declaration
  // is reported after the element has started.
  EXPECT_EQ(got[0], "<p:a{urn:p}");
  EXPECT_EQ(std::set<std::string>(got.begin() + 1, got.begin() + 3),
            (std::set<std::string>{"xmlns:p=urn:p", "xmlns=urn:d"}));
  // The default namespace reaches the child b, but x has no prefix and stays in no namespace.
  EXPECT_EQ(Texts(got.begin() + 3, got.end()), (Texts{"@x=1", "<b{urn:d}", "</b", "</p:a"}));
}

TEST_F(XQElementConstructorTest, StaticErrorsOfTheStartTag) {
  build.at(2, 5);
  // A prefix declared twice fails even when both URIs are equal. Attributes are compared by URI
  // and local name, so p:x and q:x clash once both prefixes stand for "u". A declaration value
  // must be one literal: an enclosed expression is refused even if it yields nothing, and so are
  // two literals side by side.
  const struct {
    const char* what;
    ASTNode* tree;
    const char* code;
    const char* reason;
  } cases[] = {
      {"a prefix declared twice",
       element("a", {attribute("xmlns:p", {build.string("u")}), attribute("xmlns:p", {build.string("u")})}), "XQST0071",
       "Two namespace declaration attributes specified by a direct element constructor do not have distinct names. "
       "[err:XQST0071]"},
      {"two prefixes of one URI",
       element("a", {attribute("xmlns:p", {build.string("u")}), attribute("xmlns:q", {build.string("u")}),
                     attribute("p:x", {}), attribute("q:x", {})}),
       "XQST0040",
       "Two attributes specified by a direct element constructor do not have distinct expanded QNames. "
       "[err:XQST0040]"},
      {"one name twice", element("a", {attribute("x", {}), attribute("x", {})}), "XQST0040", nullptr},
      {"an enclosed declaration value", element("a", {attribute("xmlns:p", {build.items({})})}), "XQST0022",
       "The value of a namespace declaration attribute must be a literal string [err:XQST0022]"},
      {"a declaration of two parts", element("a", {attribute("xmlns", {build.string("u"), build.string("v")})}),
       "XQST0022", nullptr},
      {"the xml prefix", element("a", {attribute("xmlns:xml", {build.string("u")})}), "XQST0070", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RaisedError error = raised([&] { compile(c.tree); });
    EXPECT_EQ(error.type, "StaticErrorException");
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(error.line, 2u);
    // A null reason limits the row to the type, code and line of the error.
    if (c.reason == nullptr) continue;
    EXPECT_EQ(error.reason, c.reason);
    EXPECT_EQ(error.operation, "DOM Constructor");
  }
  // Equal local names in two namespaces are distinct.
  EXPECT_EQ(events(compile(element("a", {attribute("xmlns:p", {build.string("u")}), attribute("x", {build.string("1")}),
                                         attribute("p:x", {build.string("2")})}))),
            (Texts{"<a", "xmlns:p=u", "@x=1", "@p:x{u}=2", "</a"}));
}

TEST_F(XQElementConstructorTest, TheFilterKeepsAttributesAndNamespacesFirstAndUnique) {
  // Has to come before the table, whose rows build their nodes when it is initialised.
  build.at(4, 7);
  // What counts is the content that really arrives. An empty string makes no text node, so an
  // attribute may still follow it, while after text or an element it may not. Names are equal if
  // URI and local name agree, whatever the prefix: u with x clashes under p and q, but x in "u"
  // and in "v" does not. A child's attributes are not held against its parent's.
  const struct {
    const char* what;
    Nodes attributes;
    // Computed attributes and namespaces stand here as content. The compile step cannot see their
    // names in advance, so clashes with the start tag are left to the filter at run time.
    Nodes content;
    const char* code;  // null: accepted
    const char* reason;
  } cases[] = {
      {"an attribute after text",
       {},
       {build.string("t"), computedAttribute(build.string("x"), build.string("1"))},
       "XQTY0024",
       "Attribute nodes must be created before the other content of an element [err:XQTY0024]"},
      {"an attribute after an empty string, which makes no text node",
       {},
       {build.string(""), computedAttribute(build.string("x"), build.string("1"))},
       nullptr,
       nullptr},
      {"an attribute after an element",
       {},
       {element("c"), computedAttribute(build.string("x"), build.string("1"))},
       "XQTY0024",
       nullptr},
      {"a namespace after an element",
       {},
       {element("c"), namespaceNode(build.string("p"), build.string("u"))},
       "XQTY0024",
       "Namespace nodes must be created before the other content of an element [err:XQTY0024]"},
      {"one expanded name with two prefixes",
       {},
       {computedAttribute(build.qname(u"u", u"p", u"x"), build.string("1")),
        computedAttribute(build.qname(u"u", u"q", u"x"), build.string("2"))},
       "XQDY0025",
       "An element has two attributes with the same expanded name [err:XQDY0025]"},
      {"a direct attribute computed again",
       {attribute("x", {})},
       {computedAttribute(build.string("x"), build.string(""))},
       "XQDY0025",
       nullptr},
      {"a prefix the start tag declares",
       {attribute("xmlns:p", {build.string("u")})},
       {namespaceNode(build.string("p"), build.string("u"))},
       "XQDY0025",
       "An element has two namespaces for the same prefix [err:XQDY0025]"},
      {"the default namespace twice",
       {attribute("xmlns", {build.string("u")})},
       {namespaceNode(build.string(""), build.string("v"))},
       "XQDY0025",
       nullptr},
      {"an attribute before any content",
       {},
       {computedAttribute(build.string("x"), build.string("1")), build.string("t")},
       nullptr,
       nullptr},
      {"one local name in two namespaces",
       {},
       {computedAttribute(build.qname(u"u", u"p", u"x"), build.string("1")),
        computedAttribute(build.qname(u"v", u"p", u"x"), build.string("2"))},
       nullptr,
       nullptr},
      {"attributes of a child", {attribute("x", {})}, {element("c", {attribute("x", {})})}, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Compiled outside raised(), so rows with an error code must also pass the static checks and
    // fail only when the element is built.
    ASTNode* tree = compile(element("e", c.attributes, c.content));
    if (c.code == nullptr) {
      EXPECT_NO_THROW(xml(tree));
      continue;
    }
    // Building the element raises a dynamic ASTException with XQDY0025 for a repeated name, in
    // contrast to the static error XQST0040 for two direct attributes.
    const RaisedError error = raised([&] { xml(tree); });
    EXPECT_EQ(error.type, "ASTException");
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(error.line, 4u);
    if (c.reason != nullptr) {
      EXPECT_EQ(error.reason, c.reason);
    }
  }
}

TEST_F(XQElementConstructorTest, TheFilterComparesNamesByValue) {
  EventRecorder recorder;
  // Driven directly, without a constructor around it, so the test controls the exact pointers
  // passed in. The last two arguments are the element's prefix and URI, both absent here.
  ElemConstructFilter filter(&recorder, nullptr, build.mm(), nullptr, nullptr);
  const std::u16string a = u"urn:a";
  // Equal text in a second buffer. A filter that compared URI pointers would take the two
  // attributes for different ones and miss the duplicate.
  const std::u16string sameA = u"urn:a";
  filter.attributeEvent(nullptr, a.c_str(), u"x", u"1", nullptr, nullptr);
  EXPECT_EQ(errorCode([&] { filter.attributeEvent(u"q", sameA.c_str(), u"x", u"2", nullptr, nullptr); }), "XQDY0025");
  // A null prefix and an empty one both mean the default namespace, so the second declaration must
  // be refused even though its URI differs.
  filter.namespaceEvent(nullptr, u"urn:d");
  EXPECT_EQ(errorCode([&] { filter.namespaceEvent(u"", u"urn:e"); }), "XQDY0025");
  // A namespace record never meets an attribute record.
  filter.attributeEvent(nullptr, nullptr, u"p", u"", nullptr, nullptr);
  // Must not throw: an attribute named p and a prefix p are different things although their text
  // is equal.
  filter.namespaceEvent(u"p", u"urn:p");
}

// The element's name and namespaces keep their prefixes; a clashing
// attribute takes a prefix bound to its URI, or a new one with its binding.
TEST_F(XQElementConstructorTest, TheFilterRenamesAttributePrefixesThatClash) {
  EventRecorder recorder;
  // The element itself uses p for urn:p, which reserves that prefix before the first attribute
  // arrives.
  ElemConstructFilter filter(&recorder, nullptr, build.mm(), u"p", u"urn:p");
  filter.namespaceEvent(u"q", u"urn:q");
  // p is taken and nothing is bound to urn:other yet, so the filter makes up p_1 and must declare
  // it before it sends the attribute.
  filter.attributeEvent(u"p", u"urn:other", u"a", u"1", nullptr, nullptr);
  // p clashes again, but urn:q already has the prefix q. That one is reused and no declaration is
  // added.
  filter.attributeEvent(u"p", u"urn:q", u"b", u"2", nullptr, nullptr);
  // Prefix and URI agree with the element's own binding, so nothing changes.
  filter.attributeEvent(u"p", u"urn:p", u"c", u"3", nullptr, nullptr);
  // A prefix from a namespace event is protected as well: q keeps urn:q, and the attribute moves
  // to the new q_1.
  filter.attributeEvent(u"q", u"urn:third", u"d", u"4", nullptr, nullptr);
  // From here on the events belong to a child, which may bind p anew. Its attributes pass through
  // with their prefixes unchanged.
  filter.startElementEvent(u"p", u"urn:inner", u"child");
  filter.attributeEvent(u"p", u"urn:x", u"e", u"5", nullptr, nullptr);
  EXPECT_EQ(recorder.events, (Texts{"xmlns:q=urn:q", "xmlns:p_1=urn:other", "@p_1:a{urn:other}=1", "@q:b{urn:q}=2",
                                    "@p:c{urn:p}=3", "xmlns:q_1=urn:third", "@q_1:d{urn:third}=4",
                                    "<p:child{urn:inner}", "@p:e{urn:x}=5"}));
}

TEST_F(XQElementConstructorTest, ConstructionModeAnnotatesTheElement) {
  const struct {
    StaticContext::ConstructionMode mode;
    const char* type;
  } cases[] = {{StaticContext::CONSTRUCT_PRESERVE, "anyType"}, {StaticContext::CONSTRUCT_STRIP, "untyped"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // The mode decides the type of the element only: anyType when types are preserved, untyped
    // when they are stripped. The constructed attribute is untypedAtomic in both rows.
    context.setConstructionMode(c.mode);
    const std::vector<Node::Ptr> built = nodes(compile(element("e", {attribute("a", {build.string("v")})})));
    // Stops the test if the number is wrong, because the first node is used right after.
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(utf8(built[0]->dmTypeName(dyn())->getName()), c.type);
    Result attributes = built[0]->dmAttributes(dyn(), nullptr);
    EXPECT_EQ(utf8(attributes->next(dyn())->getTypeName()), "untypedAtomic");
  }
}

TEST_F(XQElementConstructorTest, WithoutInheritanceACopiedChildUndeclaresTheOuterPrefixes) {
  const Node::Ptr source = parse("<c/>");
  Result children = source->dmChildren(dyn(), nullptr);
  // An existing node from a parsed document. It is copied into the new element and does not know
  // the prefix p from its own tree.
  const Item::Ptr c = children->next(dyn());
  ASTNode* tree = compile(element("a", {attribute("xmlns:p", {build.string("urn:p")})}, {build.items({c})}));
  // The setting is changed after compiling, and the same tree gives two different results below.
  // It is therefore read when the element is built and not fixed in the tree.
  context.setInheritNamespaces(false);
  // The outer p would otherwise be in scope on the copied child, so an event with a null URI takes
  // it back there.
  EXPECT_EQ(events(tree), (Texts{"<a", "xmlns:p=urn:p", "<c", "xmlns:p=(null)", "</c", "</a"}));
  context.setInheritNamespaces(true);
  EXPECT_EQ(events(tree), (Texts{"<a", "xmlns:p=urn:p", "<c", "</c", "</a"}));
}

TEST_F(XQElementConstructorTest, TheDefaultNamespaceOfTheStartTagIsForElementsOnly) {
  ASTNode* tree = compile(element("a", {attribute("xmlns", {build.string("urn:d")}), attribute("x", {})},
                                  {element("b", {attribute("y", {})})}));
  // Both elements take urn:d, including the nested b. The attributes x and y have no prefix and
  // show no URI.
  EXPECT_EQ(events(tree), (Texts{"<a{urn:d}", "xmlns=urn:d", "@x=", "<b{urn:d}", "@y=", "</b", "</a"}));
}

TEST_F(XQElementConstructorTest, StartTagDeclarationsAreInScopeForComputedNames) {
  // The names are strings that are resolved only when the elements are built, so the declarations
  // of the start tag must still be known at run time. Without a prefix or a default namespace, c
  // ends up in no namespace.
  ASTNode* tree = compile(element("a", {attribute("xmlns:p", {build.string("urn:p")})},
                                  {computedElement(build.string("p:b")), computedElement(build.string("c"))}));
  EXPECT_EQ(events(tree), (Texts{"<a", "xmlns:p=urn:p", "<p:b{urn:p}", "</p:b", "<c", "</c", "</a"}));
}

TEST_F(XQElementConstructorTest, APrologDefaultNamespaceSurvivesTheStartTagsScope) {
  // Set on the context and not by a start tag. The scope opened for xmlns:p must add its prefix to
  // this default and not hide it, or the computed b would lose urn:d while a keeps it.
  context.setDefaultElementAndTypeNS(u"urn:d");
  ASTNode* tree =
      compile(element("a", {attribute("xmlns:p", {build.string("urn:p")})}, {computedElement(build.string("b"))}));
  EXPECT_EQ(events(tree), (Texts{"<a{urn:d}", "xmlns:p=urn:p", "<b{urn:d}", "</b", "</a"}));
}

TEST_F(XQElementConstructorTest, UpdatingPartsAreRefused) {
  const struct {
    const char* what;
    ASTNode* tree;
    const char* reason;
  } cases[] = {
      // The atomization around the name refuses it first.
      {"name", computedElement(build.updating()),
       "It is a static error for an atomized expression to be an updating expression [err:XUST0001]"},
      {"content", element("e", {}, {build.updating()}),
       "It is a static error for a content expression of an element constructor to be an updating expression "
       "[err:XUST0001]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The full message is compared and not just the code, because both rows share XUST0001 and
    // only the text tells which check refused the tree.
    EXPECT_EQ(errorReason([&] { compile(c.tree); }), c.reason);
  }
}

}  // namespace
}  // namespace vt
