// Typed values of compact-store nodes from a small schema: lists of unions,
// QNames against the node's own namespaces, nilled, mixed, empty and
// element-only content; the namespace resolver used while typing.
#include <vantor/fastxdm/FastXDMNSResolverImpl.hpp>
#include <vantor/fastxdm/FastXDMNodeImpl.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/schema/DocumentCache.hpp>
#include <vantor/utils/XStr.hpp>

#include "fastxdm/StoreTestSupport.hpp"
#include "support/TestSupport.hpp"

#include <xercesc/util/XMLString.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Loads typed.xml under a schema registered for urn:typed and checks how annotated nodes turn
// their text into atomic values. The fixture constructor does the loading, so each test begins
// with doc and root in place and reaches its element through child(). Most tests compare the
// strings made by typed(), which show the type and the text of each item. Typing a QName needs the
// namespaces of the node, so some tests also check that the context's own namespace state is
// unchanged afterwards, even when typing fails.
XERCES_CPP_NAMESPACE_USE

namespace {

typedef XQStepEnums X;

class FastXDMTypedValueTest : public vt::StoreTest {
protected:
  FastXDMTypedValueTest() : base_(XStr(("file://" + vt::dataPath("fastxdm/")).c_str()).str()) {
    // The base URI has to be set first, because typed.xsd and typed.xml are both relative. The
    // schema location must in turn be registered before the document is resolved, so that the
    // schema is known when the document is loaded.
    context.setBaseURI(base_.c_str());
    VectorOfStrings locations({u"typed.xsd"}, VantorAllocator<const XMLCh*>(context.getMemoryManager()));
    context.getDocumentCache()->addSchemaLocation(u"urn:typed", &locations, &context, nullptr);
    const Sequence docs = context.resolveDocument(u"typed.xml", nullptr, nullptr);
    doc = Node::Ptr(static_cast<const Node*>(docs.first().get()));
    root = find(doc, X::CHILD, "root");
  }

  Node::Ptr child(const char* name) { return find(root, X::CHILD, name); }

  // Each item as "type:text".
  std::vector<std::string> typed(const Node::Ptr& node) {
    std::vector<std::string> out;
    // The cast to an atomic type holds because a typed value in the data model consists of atomic
    // values only.
    for (const Item::Ptr& item : node->dmTypedValue(&context)) {
      const AnyAtomicType* value = static_cast<const AnyAtomicType*>(item.get());
      out.push_back(vt::utf8(value->getTypeName()) + ":" + vt::utf8(value->asString(&context)));
    }
    return out;
  }

  std::u16string base_;
  Node::Ptr doc, root;
};

TEST_F(FastXDMTypedValueTest, ValuesFollowTheTypeAnnotations) {
  // Each token of the list is typed by itself: 1 and 22 match the integer member of the union,
  // while a falls to string.
  EXPECT_EQ(typed(child("list")), (std::vector<std::string>{"integer:1", "string:a", "integer:22"}));
  EXPECT_EQ(typed(child("attributed")), (std::vector<std::string>{"integer:3", "string:b"}));
  // Mixed content gives one untypedAtomic item with the whole string value, including the text
  // inside the child b.
  EXPECT_EQ(typed(child("mixed")), (std::vector<std::string>{"untypedAtomic:one two three"}));
  EXPECT_EQ(typed(child("empty")), (std::vector<std::string>{}));
  EXPECT_EQ(typed(doc), (std::vector<std::string>{"untypedAtomic:" + vt::utf8(doc->dmStringValue(&context))}));

  // A text node stays untypedAtomic even though the document around it was validated.
  const Node::Ptr text = find(find(child("mixed"), X::CHILD, "b"), X::CHILD, "#text:two");
  EXPECT_EQ(typed(text), (std::vector<std::string>{"untypedAtomic:two"}));
}

TEST_F(FastXDMTypedValueTest, IdentifiersFollowTheirTypes) {
  EXPECT_TRUE(child("key")->dmIsId(&context)->isTrue());
  EXPECT_FALSE(child("key")->dmIsIdRefs(&context)->isTrue());
  const Node::Ptr to = find(child("refs"), X::ATTRIBUTE, "@to");
  EXPECT_TRUE(to->dmIsIdRefs(&context)->isTrue());
  EXPECT_FALSE(to->dmIsId(&context)->isTrue());
  // The value splits into one IDREF per token, and the repeated k1 is kept as a second item.
  EXPECT_EQ(typed(to), (std::vector<std::string>{"IDREF:k1", "IDREF:k1"}));
  EXPECT_FALSE(child("list")->dmIsId(&context)->isTrue());
}

TEST_F(FastXDMTypedValueTest, QNamesResolveAgainstTheNodesOwnNamespaces) {
  const Node::Ptr ref = find(child("attributed"), X::ATTRIBUTE, "@ref");
  const Sequence refValue = ref->dmTypedValue(&context);
  // The assertion stops the test before first() is read from a sequence of the wrong length.
  ASSERT_EQ(refValue.getLength(), 1u);
  const auto* qname = static_cast<const ATQNameOrDerived*>(refValue.first().get());
  EXPECT_EQ(vt::utf8(qname->getURI()), "urn:typed");
  EXPECT_EQ(vt::utf8(qname->getName()), "name");

  // An unprefixed QName takes the default namespace in scope on the node.
  const Sequence local = child("qname")->dmTypedValue(&context);
  ASSERT_EQ(local.getLength(), 1u);
  EXPECT_EQ(vt::utf8(static_cast<const ATQNameOrDerived*>(local.first().get())->getURI()), "urn:typed");
  // The context's own scope is back afterwards.
  EXPECT_EQ(context.getDefaultElementAndTypeNS(), nullptr);
}

TEST_F(FastXDMTypedValueTest, NilledElementsAreEmptyAndElementOnlyContentHasNoTypedValue) {
  const std::vector<Node::Ptr> items = nodes(child("items")->dmChildren(&context, nullptr));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_FALSE(items[0]->dmNilled(&context)->isTrue());
  EXPECT_EQ(typed(items[0]), (std::vector<std::string>{"integer:1"}));
  EXPECT_TRUE(items[1]->dmNilled(&context)->isTrue());
  // A nilled element gives an empty sequence and no error, unlike the element-only parent below.
  EXPECT_EQ(typed(items[1]), (std::vector<std::string>{}));

  const XMLCh* resolverBefore = nullptr;
  // The resolver is noted before the failing calls. Finding the same pointer afterwards shows that
  // the node's temporary scope is undone when an exception leaves dmTypedValue as well.
  const auto* before = context.getNSResolver();
  EXPECT_EQ(vt::errorCode([&] { child("items")->dmTypedValue(&context); }), "FOTY0012");
  EXPECT_EQ(vt::errorOperation([&] { child("items")->dmTypedValue(&context); }), "NodeImpl::dmTypedValue");
  EXPECT_EQ(context.getNSResolver(), before);
  EXPECT_EQ(context.getDefaultElementAndTypeNS(), resolverBefore);
}

TEST_F(FastXDMTypedValueTest, ListTokensNoUnionMemberAcceptsAreRefused) {
  DatatypeValidator* dates = context.getDocumentCache()->getDatatypeValidator(u"urn:typed", u"dateList");
  // The validator is passed straight to the calls below, so the test stops here if the schema type
  // was not found.
  ASSERT_NE(dates, nullptr);
  // Text made only of white space has no tokens and gives an empty sequence instead of an error.
  EXPECT_EQ(FastXDMNodeImpl::getListTypeTypedValue(u"  \n ", dates, &context).getLength(), 0u);
  // Members of the union are chosen for each token, so one list can hold different types: the
  // second token, 2001-02-03, becomes a date.
  const Sequence mixed = FastXDMNodeImpl::getListTypeTypedValue(u"7 2001-02-03", dates, &context);
  ASSERT_EQ(mixed.getLength(), 2u);
  EXPECT_EQ(vt::utf8(mixed.item(1)->getTypeName()), "date");
  // One bad token fails the whole list: 1 is accepted, but abc matches no member, so no partial
  // result is returned.
  EXPECT_EQ(vt::errorReason([&] { FastXDMNodeImpl::getListTypeTypedValue(u"1 abc", dates, &context); }),
            "Value in list doesn't validate with any of the componenets of the union type");
}

TEST_F(FastXDMTypedValueTest, TheResolverAnswersFromTheElementsScope) {
  const Node::Ptr e = find(
      find(parse("<a xmlns:p='urn:outer' xmlns='urn:d'><b xmlns:p='urn:inner'/></a>"), X::CHILD, "a"), X::CHILD, "b");
  FastXDMNSResolverImpl resolver(e, &context);
  // b declares p again, so urn:inner hides the urn:outer of its parent a.
  EXPECT_EQ(vt::utf8(resolver.lookupNamespaceURI(u"p")), "urn:inner");
  // The xml prefix is bound by definition and resolves without a declaration in the document.
  EXPECT_EQ(vt::utf8(resolver.lookupNamespaceURI(u"xml")), "http://www.w3.org/XML/1998/namespace");
  EXPECT_EQ(resolver.lookupNamespaceURI(u"nope"), nullptr);
  // An empty prefix and a null one both ask for the default namespace, which b inherits from a.
  EXPECT_EQ(vt::utf8(resolver.lookupNamespaceURI(u"")), "urn:d");
  EXPECT_EQ(vt::utf8(resolver.lookupNamespaceURI(nullptr)), "urn:d");
  // urn:d is bound only as the default namespace, so there is no prefix to return.
  EXPECT_EQ(resolver.lookupPrefix(u"urn:d"), nullptr);
  const FastXDMNSResolverImpl none(Node::Ptr(), &context);
  // A resolver without a node has no scope to search and answers null.
  EXPECT_EQ(none.lookupNamespaceURI(u"p"), nullptr);
}

}  // namespace
