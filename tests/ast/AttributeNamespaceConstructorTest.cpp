// Attribute and namespace constructors: the names that may not be made,
// xml:id, and the rules on a namespace node's prefix and URI.
#include <vantor/items/ATQNameOrDerived.hpp>

#include "ast/ConstructorTest.hpp"

namespace vt {
namespace {

using AttributeNamespaceConstructorTest = ConstructorTest;

// The namespace that the prefix xml stands for by definition; together with the local name id it
// makes the attribute xml:id.
const char16_t* const xmlNS = u"http://www.w3.org/XML/1998/namespace";

TEST_F(AttributeNamespaceConstructorTest, NoAttributeMayDeclareANamespace) {
  // Shared by all the rows, so at the end it tells how many of the value expressions were run.
  int evaluations = 0;
  // The namespace decides, not the local name alone: a QName with the local name xmlns is allowed
  // in urn:x, while the XMLNS namespace is refused even under the prefix p.
  const struct {
    const char* what;
    ASTNode* name;
    bool refused;
  } cases[] = {
      {"xmlns", build.string("xmlns"), true},
      {"in the XMLNS namespace", build.qname(u"http://www.w3.org/2000/xmlns/", u"xmlns", u"p"), true},
      {"xmlns in another namespace", build.qname(u"urn:x", u"x", u"xmlns"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The value yields no items, so the accepted attribute appears with nothing after its equals
    // sign. Compiling succeeds for the refused names too; their error comes when the events are
    // generated.
    ASTNode* tree = compile(computedAttribute(c.name, build.items({}, &evaluations)));
    if (!c.refused) {
      EXPECT_EQ(events(tree), (Texts{"@x:xmlns{urn:x}="}));
      continue;
    }
    const RaisedError error = raised([&] { events(tree); });
    EXPECT_EQ(error.reason, "A computed attribute constructor cannot create a namespace declaration [err:XQDY0044]");
    EXPECT_EQ(error.operation, "DOM Constructor");
  }
  // Two of the three names are refused before their value is looked at, which leaves a single
  // evaluation.
  EXPECT_EQ(evaluations, 1) << "the value is evaluated only for the accepted name";
}

TEST_F(AttributeNamespaceConstructorTest, XmlIdIsCollapsedAndTypedAsAnID) {
  // Holds a leading blank, a double blank and a trailing tab, so that trimming at the ends and
  // collapsing inside both show: the result is "a b".
  const char* const value = " a  b\t";
  const std::vector<Node::Ptr> id =
      nodes(compile(computedAttribute(build.qname(xmlNS, u"xml", u"id"), build.string(value))));
  // Asserted, not expected, because the next lines index the vector.
  ASSERT_EQ(id.size(), 1u);
  EXPECT_EQ(utf8(id[0]->dmStringValue(dyn())), "a b");
  EXPECT_EQ(utf8(id[0]->dmTypeName(dyn())->getName()), "ID");
  // The same value under a plain id, which is in no namespace, keeps its blanks and stays
  // untypedAtomic.
  const std::vector<Node::Ptr> plain = nodes(compile(computedAttribute(build.string("id"), build.string(value))));
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(utf8(plain[0]->dmStringValue(dyn())), value);
  EXPECT_EQ(utf8(plain[0]->dmTypeName(dyn())->getName()), "untypedAtomic");
}

TEST_F(AttributeNamespaceConstructorTest, AnAttributeNamedByAStringStaysOutOfTheDefaultNamespace) {
  // The default namespace applies to the element e but not to the attribute a, since an unprefixed
  // attribute name is in no namespace. The prefix p is looked up among the static bindings.
  context.setDefaultElementAndTypeNS(u"urn:d");
  context.setNamespaceBinding(u"p", u"urn:p");
  EXPECT_EQ(
      events(compile(computedElement(build.string("e"), {computedAttribute(build.string("a"), build.string("1")),
                                                         computedAttribute(build.string("p:b"), build.string("2"))}))),
      (Texts{"<e{urn:d}", "@a=1", "@p:b{urn:p}=2", "</e"}));
}

TEST_F(AttributeNamespaceConstructorTest, NamespacePrefixesAndURIs) {
  // The two blanks in front of "when" belong to the message, here and in the next one; the texts
  // are compared character by character.
  const std::string nameNotXml =
      "The name for the namespace node must not be \"xml\"  when the value is not "
      "\"http://www.w3.org/XML/1998/namespace\" [err:XTDE0925]";
  const std::string valueNotXml =
      "The value for the namespace node must not be "
      "\"http://www.w3.org/XML/1998/namespace\"  when the name is not \"xml\" [err:XTDE0925]";
  const std::string ncname =
      "The name for the namespace node must be either a zero-length string or a valid xs:NCName [err:XTDE0920]";
  const std::string empty = "The value for the namespace node must not be empty [err:XTDE0930]";
  // The prefix xml and its namespace go together: the pair is accepted, and one without the other
  // is refused with a message for each direction. An empty URI is refused for the default
  // namespace as well, so a namespace node cannot undeclare it. The name xmlns is a valid NCName
  // and therefore has a message of its own.
  const struct {
    const char* what;
    ASTNode* prefix;
    const char* uri;
    std::string result;  // the event, or the reason
  } cases[] = {
      {"an ordinary binding", build.string("p"), "urn:p", "xmlns:p=urn:p"},
      {"the default namespace", build.string(""), "urn:d", "xmlns:=urn:d"},
      {"no prefix at all", build.sequence(), "urn:d", "xmlns:=urn:d"},
      {"the xml binding itself", build.string("xml"), "http://www.w3.org/XML/1998/namespace",
       "xmlns:xml=http://www.w3.org/XML/1998/namespace"},
      {"xml elsewhere", build.string("xml"), "urn:x", nameNotXml},
      {"the XML namespace elsewhere", build.string("p"), "http://www.w3.org/XML/1998/namespace", valueNotXml},
      {"an empty URI", build.string("p"), "", empty},
      {"an empty URI for the default namespace", build.string(""), "", empty},
      {"a colon", build.string("a:b"), "urn:p", ncname},
      {"a leading digit", build.string("1a"), "urn:p", ncname},
      {"xmlns", build.string("xmlns"), "urn:p", "The name for the namespace node must not be \"xmlns\" [err:XTDE0920]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASTNode* tree = compile(namespaceNode(c.prefix, build.string(c.uri)));
    // Tells the two uses of result apart: an event starts with "xmlns:", even for the empty prefix
    // as in "xmlns:=urn:d", while a reason contains an error code.
    if (c.result.rfind("xmlns:", 0) == 0 && c.result.find("[err:") == std::string::npos) {
      EXPECT_EQ(events(tree), (Texts{c.result}));
      continue;
    }
    // The tree was compiled outside the lambda, so these errors belong to the generation of
    // events, even where prefix and URI are literals.
    const RaisedError error = raised([&] { events(tree); });
    EXPECT_EQ(error.type, "ASTException");
    EXPECT_EQ(error.reason, c.result);
    EXPECT_EQ(error.operation, "XQNamespaceConstructor::generateEvents");
  }
}

TEST_F(AttributeNamespaceConstructorTest, AParentlessNamespaceNodeIsAnItem) {
  const std::vector<Node::Ptr> built = nodes(compile(namespaceNode(build.string("p"), build.string("urn:p"))));
  // Built without an element around it, the node stands alone in the result. Its string value is
  // the URI, and asking for its parent gives null.
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(built[0]->dmNodeKind(), Node::namespace_string);
  EXPECT_EQ(utf8(built[0]->dmStringValue(dyn())), "urn:p");
  EXPECT_TRUE(built[0]->dmParent(dyn()).isNull());
}

}  // namespace
}  // namespace vt
