// The cast table, the checked and unchecked casts, castable, and the
// translation of construction errors into cast errors.
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/DatatypeLookup.hpp>

#include "items/ValueTestFixture.hpp"

#include <xercesc/validators/datatype/DatatypeValidatorFactory.hpp>

#include <set>
#include <string>

// Drives casts between atomic values through three entry points: the four-argument castAs, which
// consults the static cast table first; the two-argument castAs, which does not; and castable,
// which answers with a bool. Two tests walk the full grid of source and target types by index, so
// the name, sample and expectation arrays share the order of AtomicObjectType. The other tests
// build a value from text, cast it through the fixture and compare the result's text, type name or
// error with a literal. The context is shared state within a test, so namespace bindings, schema
// types and the clock are set before the cast that reads them.
XERCES_CPP_NAMESPACE_USE

namespace {

using vt::errorCode;
using vt::errorReason;
typedef AnyAtomicType::AtomicObjectType Type;

// Turns a table index into the type name used by the expectation lists and trace messages, so a
// failing pair is reported by name and not by number.
std::string nameOf(int index) {
  return vt::utf8(DatatypeLookup::getPrimitiveTypeName(static_cast<Type>(index)));
}

// Adds to the value fixture a sample value for each primitive and a cast that takes its target by
// name, so the tests can be written as plain rows of text.
class CastTest : public vt::ValueTest {
protected:
  /// A value of every primitive type, by index.
  AnyAtomicType::Ptr sample(int index) {
    // The position in this array is the enum value, so the order must follow AtomicObjectType:
    // index 4 is date and gets 2000-01-15, index 5 is dateTime and gets the text with a time. A
    // new or moved enum value needs the same change here and in the allowed list below.
    static const char* const texts[] = {
        "x",    "http://a/b", "AQID",     "true",    "2000-01-15", "2000-01-15T10:00:00Z",
        "PT1H", "1.5",        "1.5",      "P1Y1D",   "1.5",        "---15",
        "--01", "--01-15",    "2000",     "2000-01", "0F",         "n",
        "q",    "s",          "10:00:00", "u",       "P1Y2M"};
    // The sample is built from text for each type, QName and NOTATION included, although the table
    // forbids casting a string to those two. Construction by index does not go through the cast
    // table.
    return factory()->createDerivedFromAtomicType(static_cast<Type>(index), XStr(texts[index]).str(), &context);
  }

  // Casts to a built-in type given by its local name, derived types included. The name is first
  // resolved to its primitive, because castAs wants both: "byte" becomes the decimal index plus
  // the name byte, which selects the facets to check.
  AnyAtomicType::Ptr cast(const AnyAtomicType::Ptr& v, const char* targetType) {
    bool isPrimitive = false;
    const XMLCh* name = pooled(targetType);
    // The flag is a required output that the cast has no use for, since the name is passed on in
    // either case.
    const Type target = factory()->getPrimitiveTypeIndex(xs, name, isPrimitive);
    // The four-argument form is the checked one, so a pair the table forbids raises XPTY0004 here
    // before any conversion.
    return v->castAs(target, xs, name, &context);
  }
};

// Compares each of the 23 x 23 table cells with a list written out by hand, where row s holds the
// targets allowed from type s. The rows are in enum order and must stay so, because the loop pairs
// them with s by position alone.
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
  // Counts the pairs the list allows, as a check on the list itself: a row edited together with
  // the table would still agree cell by cell, but would move the total away from 138.
  int count = 0;
  for (int s = 0; s < AnyAtomicType::NumAtomicObjectTypes; ++s) {
    // The padding spaces make the search match whole names. Without them "date" would be found in
    // "dateTime", and "gMonth" in "gMonthDay", and forbidden pairs would pass as expected ones.
    const std::string targets = std::string(" ") + allowed[s] + " ";
    for (int t = 0; t < AnyAtomicType::NumAtomicObjectTypes; ++t) {
      // A star stands for all types except NOTATION and QName, so the string and untypedAtomic
      // rows each contribute 23 - 2 = 21 targets to the total.
      const bool expected = targets == " * " ? (nameOf(t) != "NOTATION" && nameOf(t) != "QName")
                                             : targets.find(" " + nameOf(t) + " ") != std::string::npos;
      SCOPED_TRACE(nameOf(s) + " to " + nameOf(t));
      EXPECT_EQ(AnyAtomicType::staticCastTable.getCell(static_cast<Type>(s), static_cast<Type>(t)), expected);
      count += expected ? 1 : 0;
    }
  }
  // The two star rows give 42 pairs and the other 21 rows give 96, which makes 138.
  EXPECT_EQ(count, 138);
  // States one forbidden pair through the enum constants, so it does not depend on the name lookup
  // that the loop uses on both sides.
  EXPECT_FALSE(AnyAtomicType::staticCastTable.getCell(AnyAtomicType::AOT_DATE, AnyAtomicType::AOT_TIME));
  // An index outside 0 to 22 must answer false and not read past the table. -1 lies just below the
  // range, and 23 on the next line just above it.
  EXPECT_FALSE(AnyAtomicType::staticCastTable.getCell(static_cast<Type>(-1), AnyAtomicType::AOT_STRING));
  EXPECT_FALSE(AnyAtomicType::staticCastTable.getCell(AnyAtomicType::AOT_STRING, static_cast<Type>(23)));
}

// Takes the complement of the table and checks that castIsSupported, castable and castAs agree on
// it: an unsupported pair is not castable, and casting it raises an error that names the source
// and the target.
TEST_F(CastTest, ForbiddenCastsRaiseXPTY0004NamingBothTypes) {
  int forbidden = 0;
  for (int s = 0; s < AnyAtomicType::NumAtomicObjectTypes; ++s) {
    const AnyAtomicType::Ptr source = sample(s);
    for (int t = 0; t < AnyAtomicType::NumAtomicObjectTypes; ++t) {
      const Type target = static_cast<Type>(t);
      // Allowed pairs are skipped because their outcome depends on the value and not on the pair
      // alone.
      if (source->castIsSupported(target, &context)) continue;
      SCOPED_TRACE(nameOf(s) + " to " + nameOf(t));
      ++forbidden;
      // The null type names ask for the primitive itself. The source is a valid value, so the
      // false answer comes from the pair and not from a bad text.
      EXPECT_FALSE(source->castable(target, nullptr, nullptr, &context));
      try {
        source->castAs(target, nullptr, nullptr, &context);
        // Reached when castAs returns normally. It records the failure and lets the loop go on, so
        // one wrong pair does not hide the others.
        ADD_FAILURE() << "no error";
      } catch (const XPath2TypeCastException& e) {
        const std::string xsBraces = "{http://www.w3.org/2001/XMLSchema}";
        // The whole reason is compared, so source and target cannot be swapped unnoticed. Both
        // names are those of primitives, in braces with the schema namespace.
        EXPECT_EQ(vt::utf8(e.getReason()), "Casting from " + xsBraces + nameOf(s) + " to " + xsBraces + nameOf(t) +
                                               " is not supported [err:XPTY0004]");
      }
    }
  }
  // 529 pairs less 138 leaves 391. The count also keeps the test from passing with nothing
  // checked, as it would if castIsSupported answered true throughout.
  EXPECT_EQ(forbidden, 23 * 23 - 138);
}

// Runs each row through castAs and castable and expects the two to agree. The rows separate two
// kinds of refusal: XPTY0004 when the pair itself is forbidden, whatever the value, and FORG0001
// when the pair is allowed but the text does not fit the target.
TEST_F(CastTest, CalendarCastsFollowTheTable) {
  // One row of the table. Source and target are local names of schema types, resolved when the row
  // runs.
  struct Case {
    const char* sourceType;
    const char* text;
    const char* target;
    const char* expected;  // the cast's text, or "error " and the code
  };
  // Results are canonical texts, so they may differ from the source's spelling. -PT36H becomes
  // -P1DT12H because 36 hours are one day and 12 hours, P14M becomes P1Y2M, and 24:00:00 on
  // 1999-12-31 becomes midnight of 2000-01-01. A duration cast to a type that holds none of its
  // parts gives that type's zero, PT0S or P0M, and not an error.
  const Case cases[] = {
      // dateTime to the types it holds, with and without a timezone.
      {"dateTime", "2000-01-15T10:20:30.5+05:00", "date", "2000-01-15+05:00"},
      {"dateTime", "2000-01-15T10:20:30.5+05:00", "time", "10:20:30.5+05:00"},
      {"dateTime", "2000-01-15T10:20:30.5+05:00", "gYearMonth", "2000-01+05:00"},
      {"dateTime", "2000-01-15T10:20:30.5+05:00", "gYear", "2000+05:00"},
      {"dateTime", "2000-01-15T10:20:30.5+05:00", "gMonthDay", "--01-15+05:00"},
      {"dateTime", "2000-01-15T10:20:30.5+05:00", "gMonth", "--01+05:00"},
      {"dateTime", "2000-01-15T10:20:30.5+05:00", "gDay", "---15+05:00"},
      {"dateTime", "2000-01-15T10:20:30.5+05:00", "dateTime", "2000-01-15T10:20:30.5+05:00"},
      {"dateTime", "-0044-03-15T12:00:00", "date", "-0044-03-15"},
      {"dateTime", "-0044-03-15T12:00:00", "gYear", "-0044"},
      {"dateTime", "1999-12-31T24:00:00Z", "date", "2000-01-01Z"},
      {"dateTime", "1999-12-31T24:00:00Z", "string", "2000-01-01T00:00:00Z"},
      {"dateTime", "2000-01-15T10:00:00", "untypedAtomic", "2000-01-15T10:00:00"},
      {"dateTime", "2000-01-15T10:00:00Z", "duration", "error XPTY0004"},
      {"dateTime", "2000-01-15T10:00:00Z", "decimal", "error XPTY0004"},
      // date.
      {"date", "2000-01-15+05:00", "dateTime", "2000-01-15T00:00:00+05:00"},
      {"date", "2000-02-29Z", "gMonthDay", "--02-29Z"},
      {"date", "2000-02-29", "gYearMonth", "2000-02"},
      {"date", "-0001-12-31", "gYear", "-0001"},
      {"date", "2000-02-29-14:00", "gDay", "---29-14:00"},
      {"date", "2000-02-29", "gMonth", "--02"},
      {"date", "2000-02-29", "string", "2000-02-29"},
      {"date", "2000-02-29", "time", "error XPTY0004"},
      // time.
      {"time", "24:00:00", "string", "00:00:00"},
      {"time", "10:00:00-05:00", "dateTime", "error XPTY0004"},
      {"time", "10:00:00", "untypedAtomic", "10:00:00"},
      {"time", "10:00:00", "date", "error XPTY0004"},
      {"time", "10:00:00", "gDay", "error XPTY0004"},
      // The Gregorian values reach only their own type and the string types.
      {"gYearMonth", "-0001-12Z", "string", "-0001-12Z"},
      {"gYear", "2000+14:00", "untypedAtomic", "2000+14:00"},
      {"gMonthDay", "--02-29", "string", "--02-29"},
      {"gMonth", "--12-00:00", "string", "--12Z"},
      {"gDay", "---31", "gDay", "---31"},
      {"gYear", "2000", "gYearMonth", "error XPTY0004"},
      {"gMonthDay", "--01-15", "date", "error XPTY0004"},
      {"gDay", "---15", "string", "---15"},
      {"gYearMonth", "2000-01", "dateTime", "error XPTY0004"},
      // Durations keep the part the target has; to the string types the canonical text.
      {"duration", "P1Y2M3DT4H", "yearMonthDuration", "P1Y2M"},
      {"duration", "P1Y2M3DT4H", "dayTimeDuration", "P3DT4H"},
      {"duration", "-P1Y2M3DT4H", "string", "-P1Y2M3DT4H"},
      {"duration", "P0Y", "untypedAtomic", "PT0S"},
      {"dayTimeDuration", "-PT36H", "duration", "-P1DT12H"},
      {"dayTimeDuration", "-PT36H", "yearMonthDuration", "P0M"},
      {"dayTimeDuration", "-PT36H", "string", "-P1DT12H"},
      {"yearMonthDuration", "P14M", "duration", "P1Y2M"},
      {"yearMonthDuration", "P14M", "dayTimeDuration", "PT0S"},
      {"yearMonthDuration", "-P0M", "untypedAtomic", "P0M"},
      {"duration", "P1D", "date", "error XPTY0004"},
      {"dayTimeDuration", "PT1H", "time", "error XPTY0004"},
      {"yearMonthDuration", "P1M", "integer", "error XPTY0004"},
      // From the string types: whitespace collapsed, then the target's validator and reader.
      {"string", " 2000-01-15 ", "date", "2000-01-15"},
      {"string", "2000-01-15T24:00:00", "dateTime", "2000-01-16T00:00:00"},
      {"untypedAtomic", "--02-29", "gMonthDay", "--02-29"},
      {"untypedAtomic", "P1Y13M", "yearMonthDuration", "P2Y1M"},
      {"string", "PT1H60M", "dayTimeDuration", "PT2H"},
      {"untypedAtomic", "P1Y1D", "duration", "P1Y1D"},
      {"string", "0000-01-01", "date", "error FORG0001"},
      {"string", "2001-02-29", "date", "error FORG0001"},
      {"untypedAtomic", "2000-13-01", "date", "error FORG0001"},
      {"string", "2000-01-01T25:00:00", "dateTime", "error FORG0001"},
      {"string", "24:00:01", "time", "error FORG0001"},
      {"string", "10:00:00+14:01", "time", "error FORG0001"},
      {"string", "2000-01", "gYear", "error FORG0001"},
      {"string", "--13", "gMonth", "error FORG0001"},
      {"untypedAtomic", "---32", "gDay", "error FORG0001"},
      {"string", "P1D", "yearMonthDuration", "error FORG0001"},
      {"string", "P1M", "dayTimeDuration", "error FORG0001"},
      {"untypedAtomic", "P1Y ", "duration", "P1Y"},
      {"string", "PT", "duration", "error FORG0001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sourceType) + " '" + c.text + "' as " + c.target);
    const AnyAtomicType::Ptr source = value(c.sourceType, c.text);
    std::string result;
    // The code is empty when the lambda finishes without an error, and just then does result hold
    // a text. The cast runs inside the lambda so that its error becomes a value to compare.
    const std::string code = errorCode([&] { result = text(cast(source, c.target)); });
    // Folds both outcomes into one string, so a cast that succeeds where an error was expected
    // shows its text in the failure message, and the reverse shows the code.
    EXPECT_EQ(code.empty() ? result : "error " + code, c.expected);
    bool isPrimitive = false;
    const XMLCh* target = pooled(c.target);
    const Type index = factory()->getPrimitiveTypeIndex(xs, target, isPrimitive);
    // castable must answer true exactly when castAs succeeded, for the same index and type name.
    // This ties the two together for forbidden pairs and for refused texts alike.
    EXPECT_EQ(source->castable(index, xs, target, &context), code.empty());
    if (code.empty()) {
      // Equal text is not enough: dateTime to string and dateTime to itself could print the same,
      // so the type name is checked too.
      EXPECT_EQ(typeName(cast(source, c.target)), c.target);
    }
  }
  // The table forbids time to dateTime; the unchecked cast reaches the time's own, on today's date.
  context.setCurrentTime(951782400);  // 2000-02-29T00:00:00Z
  // The table row for time to dateTime expects XPTY0004 with this same source text. Here the date
  // comes from the clock, while the hour and the -05:00 are kept from the value without
  // conversion.
  EXPECT_EQ(text(value("time", "10:00:00-05:00")->castAs(AnyAtomicType::AOT_DATE_TIME, &context)),
            "2000-02-29T10:00:00-05:00");
  // Refused texts from the string types read alike, whatever the validator said.
  EXPECT_EQ(errorReason([&] { cast(value("string", "2001-02-29"), "date"); }), "Invalid lexical value [err:FORG0001]");
  EXPECT_EQ(errorReason([&] { cast(value("date", "2000-01-15"), "time"); }),
            "Casting from {http://www.w3.org/2001/XMLSchema}date to {http://www.w3.org/2001/XMLSchema}time is not "
            "supported [err:XPTY0004]");
}

// Casts to a user-defined restriction of date. The facet is tested on the converted value, and the
// reason for a refusal depends on the source: a same-primitive source reports the facets, a string
// source an invalid lexical value.
TEST_F(CastTest, CalendarCastsToDerivedTypesCheckTheirFacets) {
  DatatypeValidator* dates = context.getDocumentCache()->getDatatypeValidator(xs, u"date");
  // Registers a date type with the inclusive upper bound 1999-12-31. The casts below look it up by
  // URI and name, so it has to be in the schema cache first.
  context.schemaCache().addType(u"urn:t", u"lastCentury", dates, u"maxInclusive", u"1999-12-31");
  // The time part is dropped before the bound matters: 23:00 on the last allowed day gives
  // 1999-12-31, which equals the inclusive maximum and passes.
  const AnyAtomicType::Ptr inRange =
      value("dateTime", "1999-12-31T23:00:00")->castAs(AnyAtomicType::AOT_DATE, u"urn:t", u"lastCentury", &context);
  EXPECT_EQ(text(inRange), "1999-12-31");
  EXPECT_EQ(typeName(inRange), "lastCentury");
  // The result carries the derived type's name and still counts as an instance of the base type.
  EXPECT_TRUE(inRange->isInstanceOfType(xs, u"date", &context));
  // A date to its own derived type: the facets error of a same-primitive cast.
  EXPECT_EQ(errorReason([&] {
              value("date", "2000-01-01")->castAs(AnyAtomicType::AOT_DATE, u"urn:t", u"lastCentury", &context);
            }),
            "Value does not conform to facets [err:FORG0001]");
  EXPECT_EQ(errorReason([&] {
              // Same date and same target as above, but from a string. The text is a valid date
              // that fails the bound, and the reason still speaks of the lexical value.
              value("string", "2000-01-01")->castAs(AnyAtomicType::AOT_DATE, u"urn:t", u"lastCentury", &context);
            }),
            "Invalid lexical value [err:FORG0001]");
  EXPECT_FALSE(
      value("untypedAtomic", "2000-01-01")->castable(AnyAtomicType::AOT_DATE, u"urn:t", u"lastCentury", &context));
}

TEST_F(CastTest, UncheckedCastIgnoresTheTable) {
  // QName to anyURI is forbidden, but the two-argument form re-parses the text.
  const AnyAtomicType::Ptr qname = factory()->createQName(u"", nullptr, u"local", &context);
  // The null type names do not lift the check: the argument count picks the checked form, not
  // their content.
  EXPECT_EQ(errorCode([&] { qname->castAs(AnyAtomicType::AOT_ANY_URI, nullptr, nullptr, &context); }), "XPTY0004");
  const AnyAtomicType::Ptr uri = qname->castAs(AnyAtomicType::AOT_ANY_URI, &context);
  EXPECT_EQ(uri->getPrimitiveTypeIndex(), AnyAtomicType::AOT_ANY_URI);
  // The name has no namespace and no prefix, so its text is the bare local part, which then reads
  // as a relative URI.
  EXPECT_EQ(text(uri), "local");
}

// Covers the ways a cast can fail after the table has allowed the pair, plus a forbidden pair and
// an unknown type at the end. In each case castable must turn the failure into false, since an
// exception leaving it would fail the test.
TEST_F(CastTest, CastableAnswersFalseWithoutRaising) {
  struct Case {
    const char* sourceType;
    const char* text;
    const char* target;
    bool castable;
  };
  // Whitespace around a text is collapsed before validation, so " abc " is an NCName while the
  // inner space of "a b" still refuses it. A decimal 1.5 converts to integer by value, although
  // the text "1.5" would not be a valid integer. Case matters in "nan", and 300 is outside the
  // byte range of -128 to 127.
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
  // QName is one of the two targets the string row leaves out, so the text "q" does not matter.
  EXPECT_FALSE(value("string", "q")->castable(AnyAtomicType::AOT_QNAME, nullptr, nullptr, &context));
  // The same unknown type makes castAs raise XPST0051 in the next test; castable reports it as a
  // plain false.
  EXPECT_FALSE(value("string", "1")->castable(AnyAtomicType::AOT_DECIMAL, xs, u"noSuchType", &context));
}

// Errors met while building the result come from several places, and this test fixes which ones
// are reworded, which keep their reason and which keep their code, as callers of castAs see them.
TEST_F(CastTest, ConstructionErrorsBecomeCastErrors) {
  EXPECT_EQ(errorReason([&] { cast(value("string", "abc"), "integer"); }), "Invalid lexical value [err:FORG0001]");
  EXPECT_EQ(errorReason([&] { cast(value("untypedAtomic", "1.5.1"), "double"); }),
            "Invalid lexical value [err:FORG0001]");
  // Integer and byte share the primitive decimal, so this is a same-primitive cast: 200 is a
  // readable number but exceeds byte's maximum of 127, hence the facets reason.
  EXPECT_EQ(errorReason([&] { cast(value("integer", "200"), "byte"); }),
            "Value does not conform to facets [err:FORG0001]");
  // Between primitives the factory's own reason passes through.
  const std::string reason = errorReason(
      [&] { value("boolean", "false")->castAs(AnyAtomicType::AOT_DECIMAL, xs, u"positiveInteger", &context); });
  // False converts to 0, which positiveInteger refuses. The exact wording comes from the
  // validator, so the test pins the code and, on the next line, that the fixed string-source
  // reason was not substituted.
  EXPECT_NE(reason.find("[err:FORG0001]"), std::string::npos);
  EXPECT_NE(reason, "Invalid lexical value [err:FORG0001]");
  try {
    // An unknown target type surfaces as a cast exception with the code XPST0051, while the lookup
    // itself raises TypeNotFoundException for such names.
    value("string", "1")->castAs(AnyAtomicType::AOT_DECIMAL, xs, u"noSuchType", &context);
    ADD_FAILURE() << "no error";
  } catch (const XPath2TypeCastException& e) {
    EXPECT_EQ(vt::utf8(e.getReason()), "Type http://www.w3.org/2001/XMLSchema:noSuchType not found [err:XPST0051]");
  }
  // The value class's own error passes unchanged.
  EXPECT_EQ(errorCode([&] { dbl("INF")->castAs(AnyAtomicType::AOT_DECIMAL, &context); }), "FOCA0002");
}

// A boolean reaches the numeric types as 1 or 0 but prints as true or false, so text built from
// "1" does not come back as "1".
TEST_F(CastTest, BooleanCastsToNumbersThroughOneAndZero) {
  const AnyAtomicType::Ptr t = value("boolean", "1");
  EXPECT_EQ(text(t), "true");
  EXPECT_EQ(text(t->castAs(AnyAtomicType::AOT_DECIMAL, &context)), "1");
  EXPECT_EQ(text(t->castAs(AnyAtomicType::AOT_DOUBLE, &context)), "1");
  EXPECT_EQ(text(t->castAs(AnyAtomicType::AOT_FLOAT, &context)), "1");
  // Goes through the fixture's cast because integer is derived: false becomes decimal 0 and is
  // then typed as integer, which the next line checks.
  EXPECT_EQ(text(cast(value("boolean", "false"), "integer")), "0");
  EXPECT_EQ(typeName(cast(value("boolean", "false"), "integer")), "integer");
  EXPECT_EQ(text(t->castAs(AnyAtomicType::AOT_STRING, &context)), "true");
  EXPECT_EQ(text(value("string", "1")->castAs(AnyAtomicType::AOT_BOOLEAN, &context)), "true");
  EXPECT_EQ(text(value("string", "0")->castAs(AnyAtomicType::AOT_BOOLEAN, &context)), "false");
  // The accepted words are case-sensitive, and an empty text is an error, not false.
  for (const char* refused : {"TRUE", "yes", ""}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(errorCode([&] { value("string", refused)->castAs(AnyAtomicType::AOT_BOOLEAN, &context); }), "FORG0001");
  }
}

// Hex and base64 are two spellings of the same bytes, so a cast re-encodes them and a cast back
// restores the canonical text.
TEST_F(CastTest, BinaryValuesRoundTrip) {
  const AnyAtomicType::Ptr hex = value("hexBinary", "0fa0");
  EXPECT_EQ(text(hex), "0FA0");
  const AnyAtomicType::Ptr base64 = hex->castAs(AnyAtomicType::AOT_BASE64_BINARY, &context);
  // The bytes 0F A0 are the bits 00001111 10100000. Cut into sixes and filled with zeros they give
  // 3, 58 and 0, which base64 writes as D, 6 and A, with one = because the last group has two
  // bytes instead of three.
  EXPECT_EQ(text(base64), "D6A=");
  EXPECT_EQ(typeName(base64), "base64Binary");
  EXPECT_EQ(text(base64->castAs(AnyAtomicType::AOT_HEX_BINARY, &context)), "0FA0");
  // Sixteen bytes, 00 to 0F, written with spaces between the groups. The spaces are not part of
  // the value, so the round trip returns the text without them. Sixteen is five groups of three
  // plus one byte, which explains the two = signs.
  const AnyAtomicType::Ptr long64 = value("base64Binary", "AAEC AwQF BgcI CQoL DA0O Dw==");
  EXPECT_EQ(text(long64->castAs(AnyAtomicType::AOT_HEX_BINARY, &context)), "000102030405060708090A0B0C0D0E0F");
  EXPECT_EQ(
      text(long64->castAs(AnyAtomicType::AOT_HEX_BINARY, &context)->castAs(AnyAtomicType::AOT_BASE64_BINARY, &context)),
      "AAECAwQFBgcICQoLDA0ODw==");
  // Zero bytes are a valid value in both types and convert to an empty text without an error.
  const AnyAtomicType::Ptr empty = value("hexBinary", "");
  EXPECT_EQ(text(empty->castAs(AnyAtomicType::AOT_BASE64_BINARY, &context)), "");
  EXPECT_EQ(text(value("base64Binary", "")->castAs(AnyAtomicType::AOT_HEX_BINARY, &context)), "");
}

// A QName's text needs a prefix, which may have to be found in the context for the name's
// namespace. The cast to a string can therefore fail for a pair that the table allows.
TEST_F(CastTest, QNamesCastToStringsInTheirLexicalForm) {
  // Must precede the next line, which resolves p when it reads the text, and the later cast that
  // searches a prefix for urn:p.
  context.setNamespaceBinding(u"p", u"urn:p");
  const AnyAtomicType::Ptr q = value("QName", "p:local");
  EXPECT_EQ(text(q->castAs(AnyAtomicType::AOT_STRING, &context)), "p:local");
  const AnyAtomicType::Ptr copy = q->castAs(AnyAtomicType::AOT_QNAME, &context);
  EXPECT_TRUE(copy->equals(q, &context));
  // Built from a namespace and a local part with a null prefix. The cast finds p through the
  // binding above and prints p:n.
  const AnyAtomicType::Ptr unprefixed = factory()->createQName(u"urn:p", nullptr, u"n", &context);
  EXPECT_EQ(text(unprefixed->castAs(AnyAtomicType::AOT_UNTYPED_ATOMIC, &context)), "p:n");
  const AnyAtomicType::Ptr unbound = factory()->createQName(u"urn:nowhere", nullptr, u"n", &context);
  EXPECT_EQ(errorReason([&] { unbound->castAs(AnyAtomicType::AOT_STRING, &context); }),
            "No prefix defined for namespace 'urn:nowhere'");
  // The table allows QName to string, so this false comes from the missing binding and shows that
  // castable considers the value as well as the pair.
  EXPECT_FALSE(unbound->castable(AnyAtomicType::AOT_STRING, nullptr, nullptr, &context));
  const AnyAtomicType::Ptr uri = value("anyURI", "http://a/b c");
  // The space is kept as written and not escaped to %20 by the cast.
  EXPECT_EQ(text(uri->castAs(AnyAtomicType::AOT_STRING, &context)), "http://a/b c");
}

}  // namespace
