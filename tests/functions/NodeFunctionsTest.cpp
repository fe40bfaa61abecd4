// The node accessor functions and fn:id and fn:idref over the compact store.
#include <vantor/context/ItemFactory.hpp>
#include <vantor/functions/VantorFunction.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/schema/DocumentCache.hpp>
#include <vantor/utils/XStr.hpp>

#include "support/DocumentFixture.hpp"
#include "support/TestSupport.hpp"

#include <functional>

#if defined(__SANITIZE_ADDRESS__)
// From the LeakSanitizer runtime (its header is not always installed).
extern "C" void __lsan_disable();
extern "C" void __lsan_enable();
#endif

namespace vt {
namespace {

using Labels = std::vector<std::string>;

class NodeFunctionsTest : public DocumentFixture {
protected:
  NodeFunctionsTest() {
    doc = parse(
        "<r xmlns:p='urn:p' xml:lang='EN-us'><p:e>t<i/></p:e><f xml:lang='fr'><g/></f>"
        "<h xml:lang='en-US-x'/><k xml:lang=''/><m xml:lang='-x'/><n xml:lang='en'/></r>");
  }
  Node::Ptr at(const char* name) { return first(doc, {build.step(XQStep::DESCENDANT, name)}); }
  std::string value(const char* function, const std::vector<ASTNode*>& args) {
    const Labels items = labels(build.compile(build.call(function, args)));
    if (items.empty()) return "()";
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : " ") + item;
    return out;
  }

  Node::Ptr doc;
};

TEST_F(NodeFunctionsTest, NamesOfNamedAndUnnamedNodes) {
  const Node::Ptr e = first(doc, {child("r"), build.step(XQStep::CHILD, "*:e")});
  const Node::Ptr text = first(e, {build.step(XQStep::CHILD, nullptr, Node::text_string)});
  const Node::Ptr lang = first(doc, {child("r"), build.step(XQStep::ATTRIBUTE, "*:lang")});
  struct Case {
    const char* name;
    Node::Ptr node;  // null: the empty sequence
    const char* localName;
    const char* qname;
    const char* uri;
    const char* nodeName;
  };
  const Case cases[] = {
      {"p:e", e, "e", "p:e", "urn:p", "p:e"},
      {"xml:lang", lang, "lang", "xml:lang", "http://www.w3.org/XML/1998/namespace", "xml:lang"},
      {"a text node", text, "", "", "", "()"},
      {"the empty sequence", Node::Ptr(), "", "", "", "()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto arg = [&] { return c.node.isNull() ? static_cast<ASTNode*>(build.sequence()) : nodes({c.node}); };
    EXPECT_EQ(value("local-name", {arg()}), c.localName);
    EXPECT_EQ(value("name", {arg()}), c.qname);
    EXPECT_EQ(value("namespace-uri", {arg()}), c.uri);
    EXPECT_EQ(value("node-name", {arg()}), c.nodeName);
  }
  // Without an argument they read the context item.
  context.setContextItem(Item::Ptr(e));
  EXPECT_EQ(value("name", {}), "p:e");
  EXPECT_EQ(value("local-name", {}), "e");
}

TEST_F(NodeFunctionsTest, LangTakesTheNearestXmlLang) {
  struct Case {
    const char* node;
    const char* test;
    bool expected;
  };
  const Case cases[] = {
      {"i", "en", true},      {"i", "EN-US", true},  {"i", "en-us-x", false}, {"g", "en", false},
      {"g", "fr", true},      {"h", "en-us", true},  {"h", "en-u", false},    {"n", "en-us", false},
      {"k", "", true},        {"m", "", true},       {"n", "", false},        {"f", "f", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.node) + " " + c.test);
    EXPECT_EQ(value("lang", {build.string(c.test), nodes({at(c.node)})}), c.expected ? "true" : "false");
  }
  const Node::Ptr bare = parse("<a><b/></a>", "file:///test/bare.xml");
  EXPECT_EQ(value("lang", {build.string("en"), nodes({first(bare, {child("a"), child("b")})})}), "false");
  context.setContextItem(Item::Ptr(at("i")));
  EXPECT_EQ(value("lang", {build.string("en")}), "true");
}

TEST_F(NodeFunctionsTest, RootAndItsReplacementAtTyping) {
  EXPECT_EQ(value("root", {nodes({at("i")})}), "#doc");
  EXPECT_EQ(value("root", {build.sequence()}), "()");
  ASTNode* call = build.compile(build.call("root", {one(doc)}));
  EXPECT_FALSE(XQFunction::isInstance(call));
  EXPECT_EQ(labels(call), Labels{"#doc"});
  // No context item, or an atomic one.
  context.setContextItemType(StaticType());
  EXPECT_EQ(errorOf(build.call("base-uri")), "XPDY0002");
  context.setContextItemType(StaticType(StaticType::ITEM_TYPE));
  context.setContextItem(Item::Ptr(context.getItemFactory()->createInteger(1, &context)));
  EXPECT_EQ(errorOf(build.call("root")), "XPTY0004");
}

TEST_F(NodeFunctionsTest, UriAndNilledAccessors) {
  EXPECT_EQ(value("document-uri", {one(doc)}), "file:///test/doc.xml");
  EXPECT_EQ(value("document-uri", {nodes({at("i")})}), "()");
  EXPECT_EQ(value("base-uri", {nodes({at("i")})}), "file:///test/doc.xml");
  EXPECT_EQ(value("nilled", {nodes({at("i")})}), "false");
  EXPECT_EQ(value("nilled", {one(doc)}), "()");
}

/// A schema-typed document: ID, IDREF and IDREFS attributes, an element of type
/// xs:ID and one of type xs:IDREFS.
class IdFunctionsTest : public NodeFunctionsTest {
protected:
  IdFunctionsTest() : base_(XStr(("file://" + dataPath("functions/")).c_str()).str()) {
    context.setBaseURI(base_.c_str());
    VectorOfStrings locations({u"ids.xsd"}, VantorAllocator<const XMLCh*>(context.getMemoryManager()));
    context.getDocumentCache()->setValidateAgainstImports(true);
    const RaisedError error = raised([&] {
      context.getDocumentCache()->addSchemaLocation(u"urn:ids", &locations, &context, nullptr);
      typed = Node::Ptr(static_cast<const Node*>(context.resolveDocument(u"ids.xml", nullptr, nullptr).first().get()));
    });
    EXPECT_FALSE(error.raised) << error.reason;
  }
  /// For each element fn:id (or `function`) finds for `values`: its first attribute, or its label and value.
  std::string ids(const char* values, const char* function = "id") {
    std::string found;
    Result result =
        build.compile(build.call(function, {build.string(values), one(typed)}))->createResult(&context, 0);
    while (const Item::Ptr item = result->next(&context)) {
      const Node* node = static_cast<const Node*>(item.get());
      const Result id = node->getAxisResult(XQStep::ATTRIBUTE, nullptr, &context, nullptr);
      const Item::Ptr attribute = id->next(&context);
      found += (found.empty() ? "" : " ") +
               (attribute.notNull() ? utf8(static_cast<const Node*>(attribute.get())->dmStringValue(&context))
                                    : label(item) + ":" + utf8(node->dmStringValue(&context)));
    }
    return found;
  }

  std::u16string base_;
  Node::Ptr typed;
};

TEST_F(IdFunctionsTest, IdFindsTheFirstElementOfEachValueInDocumentOrder) {
  struct Case {
    const char* values;
    const char* expected;  // the first attribute of each element found
  };
  const Case cases[] = {
      {"a b", "b a"},    // document order, not the order of the values
      {" zz  d ", "d"},  // tokens split at white space
      {"k", "key:k"},    // an element that is itself an ID
      {"zz", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values);
    EXPECT_EQ(ids(c.values), c.expected);
  }
  EXPECT_EQ(value("id", {build.sequence(), one(typed)}), "()");
  context.setContextItem(Item::Ptr(typed));
  EXPECT_EQ(value("id", {build.string("k")}), "key");
}

TEST_F(IdFunctionsTest, ElementWithIdTakesTheParentOfAnIdElement) {
  EXPECT_EQ(ids("a k b", "element-with-id"), "r:kx b a");
  EXPECT_EQ(ids("k zz", "element-with-id"), "r:kx");
  EXPECT_EQ(ids("d", "element-with-id"), "d");
}

TEST_F(IdFunctionsTest, IdrefFindsEveryReferringNode) {
  EXPECT_EQ(value("idref", {build.string("x"), one(typed)}), "@refs list @to");
  EXPECT_EQ(value("idref", {build.string("b"), one(typed)}), "@refs");
  EXPECT_EQ(value("idref", {build.string("1x"), one(typed)}), "()");
}

/// A document whose ID, IDREF and IDREFS attributes a DTD declares, beside a
/// CDATA and an NMTOKEN attribute holding the same values: in the internal
/// subset, or in both subsets.
class DtdIdFunctionsTest : public IdFunctionsTest, public ::testing::WithParamInterface<const char16_t*> {
protected:
  DtdIdFunctionsTest() {
    // Xerces-C as Debian ships it never frees the entity it reads an external
    // subset through (its mitigation of a use-after-free there).
    [[maybe_unused]] const ExternalSubsetLeak leak;
    typed = Node::Ptr(static_cast<const Node*>(context.resolveDocument(GetParam(), nullptr, nullptr).first().get()));
  }

private:
  struct ExternalSubsetLeak {
#if defined(__SANITIZE_ADDRESS__)
    ExternalSubsetLeak() { __lsan_disable(); }
    ~ExternalSubsetLeak() { __lsan_enable(); }
#endif
  };
};

INSTANTIATE_TEST_SUITE_P(Subsets, DtdIdFunctionsTest, ::testing::Values(u"ids-dtd.xml", u"ids-dtd-external.xml"));

TEST_P(DtdIdFunctionsTest, DeclaredIdsAndReferencesAreFound) {
  EXPECT_EQ(ids("x a"), "a x");
  EXPECT_EQ(ids("b"), "b");  // not the element whose CDATA label is "b"
  EXPECT_EQ(value("idref", {build.string("b"), one(typed)}), "@refs @to");
  EXPECT_EQ(value("idref", {build.string("x"), one(typed)}), "@refs");
  EXPECT_EQ(value("idref", {build.string("a"), one(typed)}), "()");  // only CDATA and NMTOKEN hold "a"
  // The declaration does not type the value.
  const Node::Ptr id = first(typed, {build.step(XQStep::DESCENDANT, "e"), build.step(XQStep::ATTRIBUTE, "id")});
  const Item::Ptr atom = id->dmTypedValue(&context).first();
  EXPECT_EQ(utf8(static_cast<const AnyAtomicType*>(atom.get())->getTypeName()), "untypedAtomic");
}

}  // namespace
}  // namespace vt
