// Annotations, string values and typed values of DOM-store nodes: from the
// PSVI of an application's validated DOM, from a DTD, and from trees the
// store builds with annotations of its own.
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/xerces/XercesSequenceBuilder.hpp>

#include "support/TestSupport.hpp"
#include "xerces/DOMStoreTest.hpp"

#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace {

typedef XQStepEnums X;
typedef std::vector<std::string> Values;

class XercesTypedValueTest : public vt::DOMStoreTest {
protected:
  XercesTypedValueTest() {
    importApplicationSchema();
    typed = find(find(application(), X::CHILD, "R"), X::CHILD, "typed");
  }

  // Each item as "type:text".
  Values typedValue(const Node::Ptr& node) {
    Values out;
    for (const Item::Ptr& item : node->dmTypedValue(&context)) {
      const AnyAtomicType* value = static_cast<const AnyAtomicType*>(item.get());
      out.push_back(vt::utf8(value->getTypeName()) + ":" + vt::utf8(value->asString(&context)));
    }
    return out;
  }
  std::string stringValue(const Node::Ptr& node) { return vt::utf8(node->dmStringValue(&context)); }
  std::string typeName(const Node::Ptr& node) { return vt::utf8(node->dmTypeName(&context)->getName()); }
  Node::Ptr child(const char* name) { return find(typed, X::CHILD, name); }

  // An element the store builds with the annotation (uri, name) over `text`.
  Node::Ptr built(const XMLCh* uri, const XMLCh* name, const XMLCh* text) {
    XercesSequenceBuilder builder(&context);
    builder.startElementEvent(nullptr, nullptr, u"e");
    builder.textEvent(text);
    builder.endElementEvent(nullptr, nullptr, u"e", uri, name);
    builder.endEvent();
    return Node::Ptr(static_cast<const Node*>(builder.getSequence().first().get()));
  }

  Node::Ptr typed;
};

TEST_F(XercesTypedValueTest, ValidatedValuesFollowThePSVI) {
  struct Row {
    const char* element;
    const char* type;
    const char* string;
    Values typed;
  };
  const Row rows[] = {
      // Dates give their canonical form, other types their text as written.
      {"date", "date", "2002-10-10Z", {"date:2002-10-10Z"}},
      {"decimal", "decimal", "1.50", {"decimal:1.5"}},
      {"list", "dateList", "12 2002-10-10", {"integer:12", "date:2002-10-10"}},
      {"words", "string", "words", {"string:words"}},
      {"nil", "integer", "", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.element);
    const Node::Ptr node = child(row.element);
    EXPECT_EQ(typeName(node), row.type);
    EXPECT_EQ(stringValue(node), row.string);
    EXPECT_EQ(typedValue(node), row.typed);
  }
  EXPECT_TRUE(child("nil")->dmNilled(&context)->isTrue());
  EXPECT_FALSE(child("date")->dmNilled(&context)->isTrue());

  const Node::Ptr key = find(typed, X::ATTRIBUTE, "@key");
  EXPECT_EQ(typedValue(key), (Values{"ID:k1"}));
  EXPECT_TRUE(key->dmIsId(&context)->isTrue());
  EXPECT_FALSE(child("date")->dmIsId(&context)->isTrue());

  // Element-only content has a string value but no typed value.
  const Node::Ptr items = child("items");
  EXPECT_EQ(stringValue(items), "1");
  EXPECT_EQ(vt::errorCode([&] { items->dmTypedValue(&context); }), "FOTY0012");
}

TEST_F(XercesTypedValueTest, UnvalidatedNodesAreUntyped) {
  const Node::Ptr u = find(applicationFromText("<u>a<!--c-->b<?p x?></u>"), X::CHILD, "u");
  EXPECT_EQ(typeName(u), "untyped");
  EXPECT_FALSE(u->dmNilled(&context)->isTrue());
  EXPECT_EQ(typedValue(u), (Values{"untypedAtomic:ab"}));
  EXPECT_EQ(typedValue(find(u, X::CHILD, "#comment:c")), (Values{"string:c"}));
  EXPECT_EQ(typedValue(find(u, X::CHILD, "#text:a")), (Values{"untypedAtomic:a"}));
  EXPECT_EQ(vt::raised([&] { find(u, X::CHILD, "#comment:c")->getTypeName(); }).reason,
            "Tried to get type informations on Node other than DOMElement, DOMAttribute or DOMText");
}

// A DTD's ID and IDREF types are in the XML infoset's namespace: the
// attributes are IDs and references, and their values stay untyped.
TEST_F(XercesTypedValueTest, DTDTypesMarkIdentifiers) {
  const Node::Ptr r = find(applicationFromText("<!DOCTYPE r [<!ATTLIST r id ID #IMPLIED ref IDREF #IMPLIED>]>"
                                               "<r id='k' ref='k'/>"),
                           X::CHILD, "r");
  const Node::Ptr id = find(r, X::ATTRIBUTE, "@id"), ref = find(r, X::ATTRIBUTE, "@ref");
  EXPECT_TRUE(id->dmIsId(&context)->isTrue());
  EXPECT_FALSE(id->dmIsIdRefs(&context)->isTrue());
  EXPECT_TRUE(ref->dmIsIdRefs(&context)->isTrue());
  EXPECT_EQ(typedValue(id), (Values{"untypedAtomic:k"}));
}

TEST_F(XercesTypedValueTest, BuiltAnnotationsReadBack) {
  EXPECT_EQ(typedValue(built(nullptr, u"dateList", u" 7  2001-01-01 ")), (Values{"integer:7", "date:2001-01-01"}));
  // A token no member of the union takes.
  const vt::RaisedError refused = vt::raised([&] { built(nullptr, u"dateList", u"7 x")->dmTypedValue(&context); });
  EXPECT_EQ(refused.reason, "Value in list doesn't validate with any of the componenets of the union type");
  // A type the context does not know leaves the content untyped.
  const Node::Ptr unknown = built(u"urn:none", u"T", u"text");
  EXPECT_EQ(typeName(unknown), "T");
  EXPECT_EQ(stringValue(unknown), "text");
  EXPECT_EQ(typedValue(unknown), (Values{"untypedAtomic:text"}));
  EXPECT_EQ(typeName(built(nullptr, nullptr, u"t")), "untyped");
}

}  // namespace
