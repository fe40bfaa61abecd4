// The string-like, boolean, binary, QName and NOTATION values: their texts,
// equality, comparison and string operations.
#include <vantor/context/Collation.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/BoolResult.hpp>
#include <vantor/items/QualifiedName.hpp>
#include <vantor/items/impl/ATBase64BinaryOrDerivedImpl.hpp>
#include <vantor/items/impl/ATBooleanOrDerivedImpl.hpp>
#include <vantor/items/impl/ATHexBinaryOrDerivedImpl.hpp>
#include <vantor/items/impl/ATNotationOrDerivedImpl.hpp>
#include <vantor/items/impl/ATQNameOrDerivedImpl.hpp>
#include <vantor/items/impl/ATStringOrDerivedImpl.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/Sequence.hpp>

#include "items/ValueTestFixture.hpp"

#include <xercesc/validators/datatype/DatatypeValidatorFactory.hpp>

#include <string>
#include <vector>

// Checks atomic values made in two ways: through the item factory, and by constructing the
// implementation classes directly to reach their own readers. The fixture's context supplies the
// namespace bindings, default namespace, collation and memory manager that these operations use.
// Several tests change the context as they go, so a binding has to be set before the value that
// needs it is made. Refused input is checked by exception type, reason text or error code.
XERCES_CPP_NAMESPACE_USE

namespace {

using vt::errorCode;
using vt::errorReason;

// Adds short builders and readers to the value fixture, so that the case tables can hold plain
// literals and compare results as UTF-16 or as numbers.
class AtomicValuesTest : public vt::ValueTest {
protected:
  // Passes a null-terminated pointer, so text after an embedded zero would be lost.
  ATStringOrDerived::Ptr str(const std::u16string& text) { return factory()->createString(text.c_str(), &context); }
  // Makes a double, which lets the substring cases use NaN and the infinities as bounds.
  Numeric::Ptr num(const char* text) { return dbl(text); }
  std::u16string u16text(const Item::Ptr& item) const { return vt::u16(item->asString(&context)); }
  Collation* codepoints() const { return context.getDefaultCollation(nullptr); }

  std::vector<int> codepointsOf(const std::u16string& text) {
    std::vector<int> result;
    const Sequence items = str(text)->asCodepoints(&context)->toSequence(const_cast<vt::TestValueContext*>(&context));
    // The cast is unchecked and relies on asCodepoints yielding numeric items only.
    for (const Sequence::ItemPtr& item : items) result.push_back(static_cast<const Numeric*>(item.get())->asInt());
    return result;
  }
};

TEST_F(AtomicValuesTest, CodepointsJoinSurrogatePairsOnly) {
  // U+1F600 is stored as the two units D83D DE00 and must come back as one codepoint.
  EXPECT_EQ(codepointsOf(u"a\U0001F600b"), (std::vector<int>{0x61, 0x1F600, 0x62}));
  // A lone surrogate, high at the end or low at the start, comes back as its own value. It is
  // appended as a char16_t because a universal character name in a literal may not denote a
  // surrogate.
  EXPECT_EQ(codepointsOf(std::u16string(u"x") + char16_t(0xD800)), (std::vector<int>{0x78, 0xD800}));
  EXPECT_EQ(codepointsOf(std::u16string(1, char16_t(0xDC00)) + u"y"), (std::vector<int>{0xDC00, 0x79}));
  EXPECT_TRUE(codepointsOf(u"").empty());
  // The length counts UTF-16 units, not characters: one for the letter and two for the pair.
  EXPECT_EQ(str(u"a\U0001F600")->getLength(), 3u);
}

TEST_F(AtomicValuesTest, SubstringCountsCharactersAndRoundsItsBounds) {
  struct Case {
    std::u16string text;
    const char* start;
    const char* length;
    std::u16string expected;
  };
  // A character at position p, counted from 1, is kept when round(start) <= p < round(start) +
  // round(length). Start 0 with length 3 keeps p < 3, giving "12"; 1.5 and 2.6 round to 2 and 3,
  // giving positions 2 to 4. -INF plus INF is NaN, which no position is below, so that result is
  // empty. In the emoji rows a surrogate pair takes up one position.
  const Case cases[] = {
      {u"12345", "0", "3", u"12"},
      {u"12345", "1.5", "2.6", u"234"},
      {u"12345", "NaN", "3", u""},
      {u"12345", "1", "NaN", u""},
      {u"12345", "-INF", "INF", u""},
      {u"12345", "-3", "5", u"1"},
      {u"12345", "2", "INF", u"2345"},
      {u"12345", "6", "1", u""},
      {u"12345", "3", "-1", u""},
      {u"a\U0001F600b", "2", "1", u"\U0001F600"},
      {u"a\U0001F600b", "3", "5", u"b"},
      {u"\U0001F600", "1", "1", u"\U0001F600"},
      {u"", "1", "1", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.length);
    const ATStringOrDerived::Ptr result = str(c.text)->substring(num(c.start), num(c.length), &context);
    EXPECT_EQ(u16text(result), c.expected);
    EXPECT_EQ(typeName(result), "string");
  }
  // Integer bounds work as well as doubles.
  EXPECT_EQ(u16text(str(u"12345")->substring(integer("2"), integer("2"), &context)), u"23");
}

TEST_F(AtomicValuesTest, SubstringBeforeAndAfter) {
  struct Case {
    std::u16string text;
    std::u16string search;
    std::u16string before;
    std::u16string after;
  };
  // The first match decides: searching "tattoo" for "t" leaves "" before and "attoo" after,
  // although more follow. No match gives an empty string on both sides, while an empty search text
  // matches at the start, so everything comes after it.
  const Case cases[] = {
      {u"tattoo", u"attoo", u"t", u""},
      {u"tattoo", u"tatto", u"", u"o"},
      {u"tattoo", u"t", u"", u"attoo"},
      {u"abc", u"x", u"", u""},
      {u"abc", u"abcd", u"", u""},
      {u"abc", u"", u"", u"abc"},
      {u"", u"", u"", u""},
      {u"a\U0001F600b", u"\U0001F600", u"a", u"b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(vt::utf8((c.text + u" / " + c.search).c_str()));
    EXPECT_EQ(u16text(str(c.text)->substringBefore(str(c.search), codepoints(), &context)), c.before);
    EXPECT_EQ(u16text(str(c.text)->substringAfter(str(c.search), codepoints(), &context)), c.after);
  }
  const ATStringOrDerived::Ptr token =
      ATStringOrDerived::Ptr(static_cast<const ATStringOrDerived*>(value("token", "a b").get()));
  // Compares the pointers, not the texts: an empty search hands back the token itself, with its
  // type. The next check shows that a real cut yields a plain string instead.
  EXPECT_EQ(token->substringAfter(str(u""), codepoints(), &context), token);
  EXPECT_EQ(typeName(token->substringBefore(str(u"b"), codepoints(), &context)), "string");
}

TEST_F(AtomicValuesTest, EqualityAcceptsOnlyTheListedTypes) {
  const AnyAtomicType::Ptr s = value("string", "a");
  const AnyAtomicType::Ptr uri = value("anyURI", "a");
  const AnyAtomicType::Ptr untyped = value("untypedAtomic", "a");
  // Acceptance depends on which side is asked: an anyURI accepts a string here, but the first
  // refusal below is a string asked about an anyURI.
  EXPECT_TRUE(uri->equals(s, &context));
  EXPECT_TRUE(s->equals(value("token", "a"), &context));
  EXPECT_TRUE(untyped->equals(value("untypedAtomic", "a"), &context));
  EXPECT_FALSE(untyped->equals(value("untypedAtomic", "b"), &context));
  struct Refusal {
    AnyAtomicType::Ptr left;
    AnyAtomicType::Ptr right;
    const char* operation;
  };
  // The left value raises the error, so the expected operation names its class. Hex 0F and base64
  // Dw== hold the same single byte and are still refused in both orders, because the types decide
  // before the content does.
  const Refusal refusals[] = {
      {s, uri, "ATStringOrDerivedImpl::equals"},
      {untyped, s, "ATUntypedAtomicImpl::equals"},
      {value("anySimpleType", "a"), s, "ATAnySimpleTypeImpl::equals"},
      {uri, untyped, "ATAnyURIOrDerivedImpl::equals"},
      {value("boolean", "true"), s, "ATBooleanOrDerivedImpl::equals"},
      {value("hexBinary", "0F"), value("base64Binary", "Dw=="), "ATHexBinaryOrDerivedImpl::equals"},
      {value("base64Binary", "Dw=="), value("hexBinary", "0F"), "ATBase64BinaryOrDerivedImpl::equals"},
      {value("QName", "q"), s, "ATQNameOrDerivedImpl::equals"},
      {value("NOTATION", "n"), s, "ATNotationOrDerivedImpl::equals"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.operation);
    // The leading :: in the catch is needed: Xerces has an IllegalArgumentException too, and its
    // namespace is opened above, so the bare name would be ambiguous.
    try {
      r.left->equals(r.right, &context);
      ADD_FAILURE() << "no error";
    } catch (const ::IllegalArgumentException& e) {
      EXPECT_EQ(vt::utf8(e.getOperation()), r.operation);
      EXPECT_EQ(vt::utf8(e.getReason()), "Equality operator for given types not supported [err:XPTY0004]");
    }
  }
}

TEST_F(AtomicValuesTest, BooleansFromTheirFourTexts) {
  struct Case {
    const XMLCh* text;
    bool value;
  };
  const Case cases[] = {{u"0", false}, {u"false", false}, {u"1", true}, {u"true", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(vt::utf8(c.text));
    const ATBooleanOrDerivedImpl b(xs, u"boolean", c.text, &context);
    EXPECT_EQ(b.isTrue(), c.value);
    EXPECT_EQ(vt::utf8(b.asString()), c.value ? "true" : "false");
  }
  // The class's own reader is exact: it does not fold case or strip the leading blank of " true",
  // and it treats null like an unreadable text.
  for (const XMLCh* refused : {u"TRUE", u"yes", u"", static_cast<const XMLCh*>(nullptr), u" true"}) {
    EXPECT_EQ(errorReason([&] { ATBooleanOrDerivedImpl(xs, u"boolean", refused, &context); }),
              "Invalid representation of boolean [err:FORG0001]");
  }
  const ATBooleanOrDerived::Ptr f = factory()->createBoolean(false, &context);
  const ATBooleanOrDerived::Ptr t = factory()->createBoolean(true, &context);
  EXPECT_LT(f->compare(t, &context), 0);
  EXPECT_GT(t->compare(f, &context), 0);
  // "1" and "true" give the same value, so equality does not depend on how it was written.
  EXPECT_TRUE(t->equals(value("boolean", "1"), &context));
  // Null has a value of its own, distinct from False, so code that tests these numbers must not
  // take zero to mean false.
  EXPECT_EQ(BoolResult::Null.value(), 0);
  EXPECT_EQ(BoolResult::False.value(), 1);
  EXPECT_EQ(BoolResult::True.value(), 2);
  EXPECT_EQ(BoolResult(true), BoolResult::True);
}

TEST_F(AtomicValuesTest, Base64HoldsOneCanonicalEncoding) {
  // Both texts encode the bytes 1 to 6. The blank is gone from the stored text, which is why the
  // two values print alike and compare equal.
  const AnyAtomicType::Ptr spaced = value("base64Binary", "AQID BAUG");
  const AnyAtomicType::Ptr packed = value("base64Binary", "AQIDBAUG");
  EXPECT_EQ(text(spaced), "AQIDBAUG");
  EXPECT_TRUE(spaced->equals(packed, &context));
  EXPECT_FALSE(spaced->equals(value("base64Binary", "AQID"), &context));
  EXPECT_EQ(text(value("base64Binary", "")), "");
  // A text that does not decode is refused, not made empty.
  for (const XMLCh* bad : {u"!!!!", u"A", u"AQ="}) {
    SCOPED_TRACE(vt::utf8(bad));
    try {
      ATBase64BinaryOrDerivedImpl(xs, u"base64Binary", bad, &context);
      ADD_FAILURE() << "no error";
    } catch (const XPath2TypeCastException& e) {
      EXPECT_EQ(vt::utf8(e.getReason()), "Invalid representation of base64Binary [err:FORG0001]");
    }
  }
  // Hex digits are brought to upper case, the canonical form.
  EXPECT_EQ(text(value("hexBinary", "0fa0")), "0FA0");
  EXPECT_LT(static_cast<const ATHexBinaryOrDerived*>(value("hexBinary", "0A").get())
                ->compare(value("hexBinary", "0B"), &context),
            0);
}

TEST_F(AtomicValuesTest, QNamesResolveTheirPrefixInTheContext) {
  // The binding has to exist before the value is made, because the prefix is resolved during
  // creation; the unbound prefix below already fails there.
  context.setNamespaceBinding(u"p", u"urn:p");
  const ATQNameOrDerived::Ptr q(static_cast<const ATQNameOrDerived*>(value("QName", "p:local").get()));
  EXPECT_EQ(vt::utf8(q->getURI()), "urn:p");
  EXPECT_EQ(vt::utf8(q->getPrefix()), "p");
  EXPECT_EQ(vt::utf8(q->getName()), "local");
  EXPECT_EQ(text(q), "p:local");
  try {
    value("QName", "nope:local");
    ADD_FAILURE() << "no error";
  } catch (const StaticErrorException& e) {
    EXPECT_EQ(vt::utf8(e.getReason()), "No namespace for prefix [err:FONS0004]");
  }
  // An unprefixed QName takes the default element namespace, unlike a NOTATION, as a later test
  // shows.
  context.setDefaultElementAndTypeNS(u"urn:default");
  const ATQNameOrDerived::Ptr plain(static_cast<const ATQNameOrDerived*>(value("QName", "plain").get()));
  EXPECT_EQ(vt::utf8(plain->getURI()), "urn:default");
  // Prefixes take no part in comparison.
  context.setNamespaceBinding(u"other", u"urn:p");
  // Both prefixes are bound to urn:p, so the namespace and local name agree and the values are
  // equal.
  EXPECT_TRUE(q->equals(value("QName", "other:local"), &context));
  EXPECT_FALSE(q->equals(value("QName", "p:else"), &context));
  // These fail on their form, with a different exception from the unbound prefix above, even
  // though "a" is not bound either.
  for (const char* bad : {"a:b:c", "1a", ":a"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(value("QName", bad), InvalidLexicalSpaceException);
  }
}

TEST_F(AtomicValuesTest, QNameLexicalForms) {
  context.setNamespaceBinding(u"p", u"urn:p");
  context.setNamespaceBinding(u"q", u"urn:q");
  // Builds the name from its parts, so no text is parsed and combinations that a lookup would
  // refuse can be tried.
  const auto lexical = [&](const XMLCh* uri, const XMLCh* prefix, const XMLCh* name) {
    const ATQNameOrDerivedImpl qname(xs, u"QName", uri, prefix, name, &context);
    return vt::utf8(qname.asLexicalString(&context));
  };
  // The stored prefix wins even where it is not bound.
  EXPECT_EQ(lexical(u"urn:q", u"unbound", u"n"), "unbound:n");
  // A null and an empty prefix both count as none stored, so a prefix bound to the namespace is
  // looked up: urn:q gives q.
  EXPECT_EQ(lexical(u"urn:q", nullptr, u"n"), "q:n");
  EXPECT_EQ(lexical(u"urn:q", u"", u"n"), "q:n");
  EXPECT_EQ(lexical(nullptr, nullptr, u"n"), "n");
  EXPECT_EQ(errorReason([&] { lexical(u"urn:none", nullptr, u"n"); }), "No prefix defined for namespace 'urn:none'");
  // Once urn:q is the default namespace, the same name is written bare instead of as q:n. This
  // must stay after the checks above, which expect no default.
  context.setDefaultElementAndTypeNS(u"urn:q");
  EXPECT_EQ(lexical(u"urn:q", nullptr, u"n"), "n");
  try {
    // Written bare, this name would be read back into urn:q, so it is refused rather than silently
    // changing its namespace.
    lexical(u"", nullptr, u"n");
    ADD_FAILURE() << "no error";
  } catch (const NamespaceLookupException& e) {
    EXPECT_EQ(vt::utf8(e.getReason()),
              "Default namespace is defined: casting a QName that has no namespace is ambiguous [err:FORG0001]");
  }
}

TEST_F(AtomicValuesTest, NotationsIgnoreTheDefaultNamespace) {
  context.setNamespaceBinding(u"p", u"http://example.org/n");
  context.setDefaultElementAndTypeNS(u"urn:default");
  const ATNotationOrDerivedImpl plain(xs, u"NOTATION", u"gif", &context);
  // The default namespace is set, yet an unprefixed notation has a null URI.
  EXPECT_EQ(plain.getURI(), nullptr);
  EXPECT_EQ(text(value("NOTATION", "gif")), "gif");
  const ATNotationOrDerivedImpl prefixed(xs, u"NOTATION", u"p:gif", &context);
  EXPECT_EQ(vt::utf8(prefixed.getURI()), "http://example.org/n");
  EXPECT_EQ(vt::utf8(prefixed.asString(&context)), "p:gif");
  try {
    ATNotationOrDerivedImpl(xs, u"NOTATION", u"nope:gif", &context);
    ADD_FAILURE() << "no error";
  } catch (const StaticErrorException& e) {
    // The reason is worded as for a QName with an unbound prefix, but the code differs: XPST0081
    // here, FONS0004 there.
    EXPECT_EQ(vt::utf8(e.getReason()), "No namespace for prefix [err:XPST0081]");
  }
}

TEST_F(AtomicValuesTest, NotationValuesAreValidatedWithTheirNamespace) {
  context.setNamespaceBinding(u"p", u"http://example.org/n");
  // Registers the built-in NOTATION validator under a user type's name, so the factory validates
  // myNotation values with it.
  DatatypeValidator* notation = DatatypeValidatorFactory::getBuiltInRegistry()->get(u"NOTATION");
  context.schemaCache().addType(u"urn:t", u"myNotation", notation);
  // The validator sees http://example.org/n:gif; the value keeps p:gif.
  const AnyAtomicType::Ptr derived =
      factory()->createDerivedFromAtomicType(u"urn:t", u"myNotation", u"p:gif", &context);
  EXPECT_EQ(text(derived), "p:gif");
  EXPECT_EQ(typeName(derived), "myNotation");
  EXPECT_EQ(text(factory()->createDerivedFromAtomicType(u"urn:t", u"myNotation", u"gif", &context)), "gif");
  EXPECT_EQ(text(value("NOTATION", "p:gif")), "p:gif");
  // The prefix is bound, so the fault lies in the local part: a name may not start with a digit.
  EXPECT_EQ(errorCode([&] { factory()->createDerivedFromAtomicType(u"urn:t", u"myNotation", u"p:1gif", &context); }),
            "FORG0001");
  const AnyAtomicType::Ptr same = value("NOTATION", "p:gif");
  EXPECT_TRUE(same->equals(value("NOTATION", "p:gif"), &context));
  // A cast to the value's own primitive type must keep it equal to the original.
  EXPECT_TRUE(same->castAs(AnyAtomicType::AOT_NOTATION, &context)->equals(same, &context));
}

TEST_F(AtomicValuesTest, QualifiedNamesSplitAtTheFirstColon) {
  XPath2MemoryManager* mm = context.getMemoryManager();
  // Only the first colon splits; the rest stays in the local name and the form is not validated.
  // Joining the parts gives the original text back.
  const QualifiedName twoColons(u"a:b:c", mm);
  EXPECT_EQ(vt::utf8(twoColons.getPrefix()), "a");
  EXPECT_EQ(vt::utf8(twoColons.getName()), "b:c");
  EXPECT_EQ(vt::utf8(twoColons.getFullName(mm)), "a:b:c");
  const QualifiedName bare(u"name", mm);
  EXPECT_EQ(bare.getPrefix(), nullptr);
  // Compares addresses: without a prefix, the full name is the memory manager's pooled string
  // itself.
  EXPECT_EQ(bare.getFullName(mm), mm->getPooledString(u"name"));
  // Null text yields a null prefix but an empty name, not a null one.
  const QualifiedName none(static_cast<const XMLCh*>(nullptr), mm);
  EXPECT_EQ(none.getPrefix(), nullptr);
  EXPECT_EQ(vt::utf8(none.getName()), "");
  // Without a memory manager the split is the same.
  const QualifiedName owned(u"x:y");
  EXPECT_EQ(vt::utf8(owned.getPrefix()), "x");
  EXPECT_EQ(vt::utf8(owned.getName()), "y");
}

}  // namespace
