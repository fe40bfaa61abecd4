// The cast table, the checked and unchecked casts, castable, and the
// translation of construction errors into cast errors.
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/DatatypeLookup.hpp>

#include "items/ValueTestFixture.hpp"

#include <xercesc/validators/datatype/DatatypeValidatorFactory.hpp>

#include <set>
#include <string>

XERCES_CPP_NAMESPACE_USE

namespace {

using vt::errorCode;
using vt::errorReason;
typedef AnyAtomicType::AtomicObjectType Type;

std::string nameOf(int index) {
  return vt::utf8(DatatypeLookup::getPrimitiveTypeName(static_cast<Type>(index)));
}

class CastTest : public vt::ValueTest {
protected:
  /// A value of every primitive type whose class exists, by index; null for the others.
  AnyAtomicType::Ptr sample(int index) {
    static const char* const texts[] = {"x",   "http://a/b", "AQID", "true",  nullptr, nullptr, nullptr, "1.5",
                                        "1.5", nullptr,      "1.5",  nullptr, nullptr, nullptr, nullptr, nullptr,
                                        "0F",  "n",          "q",    "s",     nullptr, "u",     nullptr};
    if (texts[index] == nullptr) return AnyAtomicType::Ptr();
    return factory()->createDerivedFromAtomicType(static_cast<Type>(index), XStr(texts[index]).str(), &context);
  }

  AnyAtomicType::Ptr cast(const AnyAtomicType::Ptr& v, const char* targetType) {
    bool isPrimitive = false;
    const XMLCh* name = pooled(targetType);
    const Type target = factory()->getPrimitiveTypeIndex(xs, name, isPrimitive);
    return v->castAs(target, xs, name, &context);
  }
};

TEST_F(CastTest, TableAllowsExactly138Pairs) {
  // Each source's allowed targets, by name.
  const char* const allowed[] = {
      "anySimpleType string untypedAtomic",
      "anyURI string untypedAtomic",
      "base64Binary hexBinary string untypedAtomic",
      "boolean decimal double float string untypedAtomic",
      "date dateTime gDay gMonth gMonthDay gYear gYearMonth string untypedAtomic",
      "date dateTime gDay gMonth gMonthDay gYear gYearMonth string time untypedAtomic",
      "dayTimeDuration duration string untypedAtomic yearMonthDuration",
      "boolean decimal double float string untypedAtomic",
      "boolean decimal double float string untypedAtomic",
      "dayTimeDuration duration string untypedAtomic yearMonthDuration",
      "boolean decimal double float string untypedAtomic",
      "gDay string untypedAtomic",
      "gMonth string untypedAtomic",
      "gMonthDay string untypedAtomic",
      "gYear string untypedAtomic",
      "gYearMonth string untypedAtomic",
      "base64Binary hexBinary string untypedAtomic",
      "NOTATION string untypedAtomic",
      "QName string untypedAtomic",
      "*",
      "string time untypedAtomic",
      "*",
      "dayTimeDuration duration string untypedAtomic yearMonthDuration",
  };
  int count = 0;
  for (int s = 0; s < AnyAtomicType::NumAtomicObjectTypes; ++s) {
    const std::string targets = std::string(" ") + allowed[s] + " ";
    for (int t = 0; t < AnyAtomicType::NumAtomicObjectTypes; ++t) {
      const bool expected = targets == " * " ? (nameOf(t) != "NOTATION" && nameOf(t) != "QName")
                                             : targets.find(" " + nameOf(t) + " ") != std::string::npos;
      SCOPED_TRACE(nameOf(s) + " to " + nameOf(t));
      EXPECT_EQ(AnyAtomicType::staticCastTable.getCell(static_cast<Type>(s), static_cast<Type>(t)), expected);
      count += expected ? 1 : 0;
    }
  }
  EXPECT_EQ(count, 138);
  EXPECT_FALSE(AnyAtomicType::staticCastTable.getCell(AnyAtomicType::AOT_DATE, AnyAtomicType::AOT_TIME));
  EXPECT_FALSE(AnyAtomicType::staticCastTable.getCell(static_cast<Type>(-1), AnyAtomicType::AOT_STRING));
  EXPECT_FALSE(AnyAtomicType::staticCastTable.getCell(AnyAtomicType::AOT_STRING, static_cast<Type>(23)));
}

TEST_F(CastTest, ForbiddenCastsRaiseXPTY0004NamingBothTypes) {
  int forbidden = 0;
  for (int s = 0; s < AnyAtomicType::NumAtomicObjectTypes; ++s) {
    const AnyAtomicType::Ptr source = sample(s);
    if (source.isNull()) continue;
    for (int t = 0; t < AnyAtomicType::NumAtomicObjectTypes; ++t) {
      const Type target = static_cast<Type>(t);
      if (source->castIsSupported(target, &context)) continue;
      SCOPED_TRACE(nameOf(s) + " to " + nameOf(t));
      ++forbidden;
      EXPECT_FALSE(source->castable(target, nullptr, nullptr, &context));
      try {
        source->castAs(target, nullptr, nullptr, &context);
        ADD_FAILURE() << "no error";
      } catch (const XPath2TypeCastException& e) {
        const std::string xsBraces = "{http://www.w3.org/2001/XMLSchema}";
        EXPECT_EQ(vt::utf8(e.getReason()), "Casting from " + xsBraces + nameOf(s) + " to " + xsBraces + nameOf(t) +
                                               " is not supported [err:XPTY0004]");
      }
    }
  }
  EXPECT_EQ(forbidden, 12 * 23 - (3 + 3 + 4 + 6 + 6 + 6 + 6 + 4 + 3 + 3 + 21 + 21));
}

TEST_F(CastTest, UncheckedCastIgnoresTheTable) {
  // QName to anyURI is forbidden, but the two-argument form re-parses the text.
  const AnyAtomicType::Ptr qname = factory()->createQName(u"", nullptr, u"local", &context);
  EXPECT_EQ(errorCode([&] { qname->castAs(AnyAtomicType::AOT_ANY_URI, nullptr, nullptr, &context); }), "XPTY0004");
  const AnyAtomicType::Ptr uri = qname->castAs(AnyAtomicType::AOT_ANY_URI, &context);
  EXPECT_EQ(uri->getPrimitiveTypeIndex(), AnyAtomicType::AOT_ANY_URI);
  EXPECT_EQ(text(uri), "local");
}

TEST_F(CastTest, CastableAnswersFalseWithoutRaising) {
  struct Case {
    const char* sourceType;
    const char* text;
    const char* target;
    bool castable;
  };
  const Case cases[] = {
      {"string", "yes", "boolean", false},     {"string", "true", "boolean", true},
      {"string", "abc", "integer", false},     {"string", "12", "byte", true},
      {"string", "300", "byte", false},        {"untypedAtomic", "x", "anySimpleType", true},
      {"string", "a b", "NCName", false},      {"string", " abc ", "NCName", true},
      {"decimal", "1.5", "integer", true},     {"double", "NaN", "decimal", false},
      {"string", "nan", "double", false},      {"hexBinary", "0F", "base64Binary", true},
      {"string", "!!", "base64Binary", false}, {"string", "AQID", "base64Binary", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sourceType) + " '" + c.text + "' castable as " + c.target);
    bool isPrimitive = false;
    const XMLCh* target = pooled(c.target);
    const Type index = factory()->getPrimitiveTypeIndex(xs, target, isPrimitive);
    EXPECT_EQ(value(c.sourceType, c.text)->castable(index, xs, target, &context), c.castable);
  }
  EXPECT_FALSE(value("string", "q")->castable(AnyAtomicType::AOT_QNAME, nullptr, nullptr, &context));
  EXPECT_FALSE(value("string", "1")->castable(AnyAtomicType::AOT_DECIMAL, xs, u"noSuchType", &context));
}

TEST_F(CastTest, ConstructionErrorsBecomeCastErrors) {
  EXPECT_EQ(errorReason([&] { cast(value("string", "abc"), "integer"); }), "Invalid lexical value [err:FORG0001]");
  EXPECT_EQ(errorReason([&] { cast(value("untypedAtomic", "1.5.1"), "double"); }),
            "Invalid lexical value [err:FORG0001]");
  EXPECT_EQ(errorReason([&] { cast(value("integer", "200"), "byte"); }),
            "Value does not conform to facets [err:FORG0001]");
  // Between primitives the factory's own reason passes through.
  const std::string reason = errorReason(
      [&] { value("boolean", "false")->castAs(AnyAtomicType::AOT_DECIMAL, xs, u"positiveInteger", &context); });
  EXPECT_NE(reason.find("[err:FORG0001]"), std::string::npos);
  EXPECT_NE(reason, "Invalid lexical value [err:FORG0001]");
  try {
    value("string", "1")->castAs(AnyAtomicType::AOT_DECIMAL, xs, u"noSuchType", &context);
    ADD_FAILURE() << "no error";
  } catch (const XPath2TypeCastException& e) {
    EXPECT_EQ(vt::utf8(e.getReason()), "Type http://www.w3.org/2001/XMLSchema:noSuchType not found");
  }
  // The value class's own error passes unchanged.
  EXPECT_EQ(errorCode([&] { dbl("INF")->castAs(AnyAtomicType::AOT_DECIMAL, &context); }), "FOCA0002");
}

TEST_F(CastTest, BooleanCastsToNumbersThroughOneAndZero) {
  const AnyAtomicType::Ptr t = value("boolean", "1");
  EXPECT_EQ(text(t), "true");
  EXPECT_EQ(text(t->castAs(AnyAtomicType::AOT_DECIMAL, &context)), "1");
  EXPECT_EQ(text(t->castAs(AnyAtomicType::AOT_DOUBLE, &context)), "1");
  EXPECT_EQ(text(t->castAs(AnyAtomicType::AOT_FLOAT, &context)), "1");
  EXPECT_EQ(text(cast(value("boolean", "false"), "integer")), "0");
  EXPECT_EQ(typeName(cast(value("boolean", "false"), "integer")), "integer");
  EXPECT_EQ(text(t->castAs(AnyAtomicType::AOT_STRING, &context)), "true");
  EXPECT_EQ(text(value("string", "1")->castAs(AnyAtomicType::AOT_BOOLEAN, &context)), "true");
  EXPECT_EQ(text(value("string", "0")->castAs(AnyAtomicType::AOT_BOOLEAN, &context)), "false");
  for (const char* refused : {"TRUE", "yes", ""}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(errorCode([&] { value("string", refused)->castAs(AnyAtomicType::AOT_BOOLEAN, &context); }), "FORG0001");
  }
}

TEST_F(CastTest, BinaryValuesRoundTrip) {
  const AnyAtomicType::Ptr hex = value("hexBinary", "0fa0");
  EXPECT_EQ(text(hex), "0FA0");
  const AnyAtomicType::Ptr base64 = hex->castAs(AnyAtomicType::AOT_BASE64_BINARY, &context);
  EXPECT_EQ(text(base64), "D6A=");
  EXPECT_EQ(typeName(base64), "base64Binary");
  EXPECT_EQ(text(base64->castAs(AnyAtomicType::AOT_HEX_BINARY, &context)), "0FA0");
  const AnyAtomicType::Ptr long64 = value("base64Binary", "AAEC AwQF BgcI CQoL DA0O Dw==");
  EXPECT_EQ(text(long64->castAs(AnyAtomicType::AOT_HEX_BINARY, &context)), "000102030405060708090A0B0C0D0E0F");
  EXPECT_EQ(
      text(long64->castAs(AnyAtomicType::AOT_HEX_BINARY, &context)->castAs(AnyAtomicType::AOT_BASE64_BINARY, &context)),
      "AAECAwQFBgcICQoLDA0ODw==");
  const AnyAtomicType::Ptr empty = value("hexBinary", "");
  EXPECT_EQ(text(empty->castAs(AnyAtomicType::AOT_BASE64_BINARY, &context)), "");
  EXPECT_EQ(text(value("base64Binary", "")->castAs(AnyAtomicType::AOT_HEX_BINARY, &context)), "");
}

TEST_F(CastTest, QNamesCastToStringsInTheirLexicalForm) {
  context.setNamespaceBinding(u"p", u"urn:p");
  const AnyAtomicType::Ptr q = value("QName", "p:local");
  EXPECT_EQ(text(q->castAs(AnyAtomicType::AOT_STRING, &context)), "p:local");
  const AnyAtomicType::Ptr copy = q->castAs(AnyAtomicType::AOT_QNAME, &context);
  EXPECT_TRUE(copy->equals(q, &context));
  const AnyAtomicType::Ptr unprefixed = factory()->createQName(u"urn:p", nullptr, u"n", &context);
  EXPECT_EQ(text(unprefixed->castAs(AnyAtomicType::AOT_UNTYPED_ATOMIC, &context)), "p:n");
  const AnyAtomicType::Ptr unbound = factory()->createQName(u"urn:nowhere", nullptr, u"n", &context);
  EXPECT_EQ(errorReason([&] { unbound->castAs(AnyAtomicType::AOT_STRING, &context); }),
            "No prefix defined for namespace 'urn:nowhere'");
  EXPECT_FALSE(unbound->castable(AnyAtomicType::AOT_STRING, nullptr, nullptr, &context));
  const AnyAtomicType::Ptr uri = value("anyURI", "http://a/b c");
  EXPECT_EQ(text(uri->castAs(AnyAtomicType::AOT_STRING, &context)), "http://a/b c");
}

}  // namespace
