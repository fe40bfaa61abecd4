// The item factory: direct and validated creation, the NAN rewriting, the
// integer forms, the calendar values, BoolResult and the QName checks.
#include <vantor/context/impl/ItemFactoryImpl.hpp>

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATDateOrDerived.hpp>
#include <vantor/items/ATDateTimeOrDerived.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/items/ATGDayOrDerived.hpp>
#include <vantor/items/ATGMonthDayOrDerived.hpp>
#include <vantor/items/ATGMonthOrDerived.hpp>
#include <vantor/items/ATGYearMonthOrDerived.hpp>
#include <vantor/items/ATGYearOrDerived.hpp>
#include <vantor/items/ATTimeOrDerived.hpp>
#include <vantor/items/BoolResult.hpp>

#include "items/ValueTestFixture.hpp"

#include <functional>
#include <string>

namespace {

using vt::errorCode;
using vt::errorReason;

// Checks the item factory from text or number to finished item, and the errors for input it must
// refuse. The fixture supplies the factory, the context and helpers that read back an item's text
// and type name. Valid input is judged by those two and, for the calendar types, by the primitive
// type index as well. Bad input is judged by the exception type, the error code or the full
// reason.
class ItemFactoryImplTest : public vt::ValueTest {};

TEST_F(ItemFactoryImplTest, OnlyTheUpperCaseNANIsRewritten) {
  EXPECT_TRUE(factory()->createDoubleOrDerived(xs, u"double", u"NAN", &context)->isNaN());
  EXPECT_TRUE(factory()->createFloatOrDerived(xs, u"float", u"NAN", &context)->isNaN());
  // The match is on the exact three capitals: other cases stay as they are, and so does a leading
  // space, which is not trimmed before the match.
  for (const XMLCh* other : {u"nan", u"Nan", u" NAN"}) {
    SCOPED_TRACE(vt::utf8(other));
    EXPECT_THROW(factory()->createDoubleOrDerived(xs, u"double", other, &context), InvalidLexicalSpaceException);
    EXPECT_THROW(factory()->createFloatOrDerived(xs, u"float", other, &context), InvalidLexicalSpaceException);
  }
  // The short forms do no rewriting, so NAN fails here while NaN, the spelling of XML Schema, is
  // accepted.
  EXPECT_THROW(factory()->createDouble(u"NAN", &context), InvalidLexicalSpaceException);
  EXPECT_THROW(factory()->createFloat(u"NAN", &context), InvalidLexicalSpaceException);
  EXPECT_TRUE(factory()->createDouble(u"NaN", &context)->isNaN());
}

TEST_F(ItemFactoryImplTest, IntegerForms) {
  const ATDecimalOrDerived::Ptr three = factory()->createInteger(MAPM(3), &context);
  EXPECT_EQ(text(three), "3");
  EXPECT_EQ(typeName(three), "integer");
  // Caught by hand because the reason and the operation are read afterwards. The ADD_FAILURE line
  // is needed, as a call that raises nothing would otherwise pass unnoticed.
  try {
    factory()->createInteger(MAPM("2.5"), &context);
    ADD_FAILURE() << "no error";
  } catch (const InvalidLexicalSpaceException& e) {
    const std::string reason = vt::utf8(e.getReason());
    // The suffix is 15 characters long: a space, two brackets, the four of err: and the eight of
    // the code.
    EXPECT_EQ(reason.substr(reason.size() - 15), " [err:FORG0001]");
    // An integer is made as a type derived from decimal, so the error names that method and not
    // createInteger.
    EXPECT_EQ(vt::utf8(e.getOperation()), "ItemFactoryImpl::createDecimalOrDerived");
  }
  EXPECT_EQ(typeName(factory()->createNonNegativeInteger(MAPM(0), &context)), "nonNegativeInteger");
  EXPECT_EQ(errorCode([&] { factory()->createNonNegativeInteger(MAPM(-1), &context); }), "FORG0001");
  // Surrounding spaces are dropped for a number given as text, and the item prints without them.
  EXPECT_EQ(text(factory()->createInteger(u" 42 ", &context)), "42");
  EXPECT_EQ(errorCode([&] { factory()->createInteger(u"4.2", &context); }), "FORG0001");
  // Small integers come from the memory manager's cache.
  EXPECT_EQ(factory()->createInteger(7, &context), factory()->createInteger(7, &context));
}

TEST_F(ItemFactoryImplTest, NumbersOfDerivedTypesAreCheckedAgainstTheirFacets) {
  EXPECT_EQ(typeName(factory()->createDecimalOrDerived(xs, u"byte", MAPM(100), &context)), "byte");
  // A byte ends at 127, so 100 above is accepted and 300 is refused.
  EXPECT_EQ(errorCode([&] { factory()->createDecimalOrDerived(xs, u"byte", MAPM(300), &context); }), "FORG0001");
  try {
    factory()->createDoubleOrDerived(u"urn:t", u"nothing", MAPM(1), &context);
    ADD_FAILURE() << "no error";
  } catch (const TypeNotFoundException& e) {
    // The reason joins the URI and the local name with a colon, which gives urn:t:nothing.
    EXPECT_EQ(vt::utf8(e.getReason()), "Type urn:t:nothing not found [err:XPST0051]");
    EXPECT_EQ(vt::utf8(e.getOperation()), "ItemFactoryImpl::createDoubleOrDerived");
  }
  EXPECT_EQ(errorReason([&] { factory()->createFloatOrDerived(u"urn:t", u"nothing", MAPM(1), &context); }),
            "Type urn:t:nothing not found [err:XPST0051]");
}

TEST_F(ItemFactoryImplTest, BooleansFromBoolResults) {
  // The third state yields a null pointer, not an item, so callers must test the pointer before
  // using it.
  EXPECT_TRUE(factory()->createBoolean(BoolResult::Null, &context).isNull());
  EXPECT_TRUE(factory()->createBoolean(BoolResult::False, &context)->isFalse());
  EXPECT_TRUE(factory()->createBoolean(BoolResult::True, &context)->isTrue());
  EXPECT_EQ(typeName(factory()->createBoolean(true, &context)), "boolean");
  // The text 1 is a valid form of true, and the item prints the canonical word.
  EXPECT_EQ(text(factory()->createBoolean(u" 1 ", &context)), "true");
}

TEST_F(ItemFactoryImplTest, QNameChecksTheUriAndTheLocalName) {
  EXPECT_EQ(text(factory()->createQName(u"", nullptr, u"local", &context)), "local");
  // The prefix is taken as given: the space in it raises no error, and it appears before the colon
  // in the text. A null prefix, as in the case above, leaves out the colon too.
  EXPECT_EQ(text(factory()->createQName(nullptr, u"any prefix", u"local", &context)), "any prefix:local");
  // A local name may not hold a colon, start with a digit or be empty. The last entry shows that a
  // leading space is refused here, not trimmed.
  for (const XMLCh* bad : {u"a:b", u"1a", u"", u" a"}) {
    SCOPED_TRACE(vt::utf8(bad));
    EXPECT_THROW(factory()->createQName(u"urn:x", u"p", bad, &context), InvalidLexicalSpaceException);
  }
  EXPECT_THROW(factory()->createQName(u"%%", nullptr, u"a", &context), InvalidLexicalSpaceException);
}

TEST_F(ItemFactoryImplTest, CalendarValuesComeFromTheirFactories) {
  // Wraps each creation in a function, so it runs inside the loop under the trace of its own row
  // and not while the table is being built.
  typedef std::function<AnyAtomicType::Ptr()> Make;
  // The expected texts are canonical forms. Hour 24 moves to midnight of the next day, and as 2000
  // is a leap year, 29 February becomes 1 March. 90 minutes print as PT1H30M and 14 months as
  // P1Y2M. A null type name gives a plain dateTime.
  const struct {
    Make make;
    AnyAtomicType::AtomicObjectType index;
    const char* typeName;
    const char* text;
  } cases[] = {
      {[&] { return factory()->createDate(u" 2000-02-29 ", &context); }, AnyAtomicType::AOT_DATE, "date", "2000-02-29"},
      {[&] { return factory()->createDateOrDerived(xs, u"date", u"2000-02-29Z", &context); }, AnyAtomicType::AOT_DATE,
       "date", "2000-02-29Z"},
      {[&] { return factory()->createDateTime(u"2000-02-29T24:00:00", &context); }, AnyAtomicType::AOT_DATE_TIME,
       "dateTime", "2000-03-01T00:00:00"},
      {[&] { return factory()->createDateTimeOrDerived(xs, nullptr, u"2000-02-29T10:00:00", &context); },
       AnyAtomicType::AOT_DATE_TIME, "dateTime", "2000-02-29T10:00:00"},
      {[&] { return factory()->createTime(u"10:00:00-05:00", &context); }, AnyAtomicType::AOT_TIME, "time",
       "10:00:00-05:00"},
      {[&] { return factory()->createTimeOrDerived(xs, u"time", u"10:00:00", &context); }, AnyAtomicType::AOT_TIME,
       "time", "10:00:00"},
      {[&] { return factory()->createGDayOrDerived(xs, u"gDay", u"---01", &context); }, AnyAtomicType::AOT_G_DAY,
       "gDay", "---01"},
      {[&] { return factory()->createGMonthDayOrDerived(xs, u"gMonthDay", u"--02-29", &context); },
       AnyAtomicType::AOT_G_MONTH_DAY, "gMonthDay", "--02-29"},
      {[&] { return factory()->createGMonthOrDerived(xs, u"gMonth", u"--02", &context); }, AnyAtomicType::AOT_G_MONTH,
       "gMonth", "--02"},
      {[&] { return factory()->createGYearMonthOrDerived(xs, u"gYearMonth", u"2000-02", &context); },
       AnyAtomicType::AOT_G_YEAR_MONTH, "gYearMonth", "2000-02"},
      {[&] { return factory()->createGYearOrDerived(xs, u"gYear", u"2000", &context); }, AnyAtomicType::AOT_G_YEAR,
       "gYear", "2000"},
      {[&] { return factory()->createDayTimeDuration(u"PT90M", &context); }, AnyAtomicType::AOT_DAY_TIME_DURATION,
       "dayTimeDuration", "PT1H30M"},
      {[&] { return factory()->createYearMonthDuration(u"P14M", &context); }, AnyAtomicType::AOT_YEAR_MONTH_DURATION,
       "yearMonthDuration", "P1Y2M"},
      {[&] { return factory()->createDayTimeDuration(MAPM(90), &context); }, AnyAtomicType::AOT_DAY_TIME_DURATION,
       "dayTimeDuration", "PT1M30S"},
      {[&] { return factory()->createYearMonthDuration(MAPM(14), &context); }, AnyAtomicType::AOT_YEAR_MONTH_DURATION,
       "yearMonthDuration", "P1Y2M"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const AnyAtomicType::Ptr made = c.make();
    EXPECT_EQ(made->getPrimitiveTypeIndex(), c.index);
    EXPECT_EQ(typeName(made), c.typeName);
    EXPECT_EQ(text(made), c.text);
  }
  // A bare number counts seconds for this kind of duration, so 90 reads back as 90 seconds and the
  // month part is zero.
  const ATDurationOrDerived::Ptr seconds = factory()->createDayTimeDuration(MAPM(90), &context);
  EXPECT_EQ(text(seconds->asSeconds(&context)), "90");
  EXPECT_EQ(text(seconds->asMonths(&context)), "0");
  // Here the number counts months; the sign is kept and the seconds are zero.
  const ATDurationOrDerived::Ptr months = factory()->createYearMonthDuration(MAPM(-14), &context);
  EXPECT_EQ(text(months->asMonths(&context)), "-14");
  EXPECT_EQ(text(months->asSeconds(&context)), "0");
  // The validators of the two duration kinds refuse the other kind's part.
  EXPECT_EQ(errorCode([&] { factory()->createDayTimeDuration(u"P1M", &context); }), "FORG0001");
  EXPECT_EQ(errorCode([&] { factory()->createYearMonthDuration(u"P1D", &context); }), "FORG0001");
  // 2001 is not a leap year, so the day does not exist, though the text has the right shape.
  EXPECT_THROW(factory()->createDate(u"2001-02-29", &context), InvalidLexicalSpaceException);
  EXPECT_THROW(factory()->createGYearOrDerived(u"urn:t", u"nothing", u"2000", &context), TypeNotFoundException);
  // The cast passes an index by number; the factory must answer it with an error, not an item.
  EXPECT_THROW(factory()->createDerivedFromAtomicType(static_cast<AnyAtomicType::AtomicObjectType>(23), u"x", &context),
               TypeNotFoundException);
}

TEST_F(ItemFactoryImplTest, PrimitiveTypesByName) {
  // Output flag: the first call must turn it to true and the second back to false, so each check
  // sees a change.
  bool isPrimitive = false;
  EXPECT_EQ(factory()->getPrimitiveTypeIndex(xs, u"string", isPrimitive), AnyAtomicType::AOT_STRING);
  EXPECT_TRUE(isPrimitive);
  // A derived type reports the primitive it descends from: long goes back to decimal, and the flag
  // tells the two cases apart.
  EXPECT_EQ(factory()->getPrimitiveTypeIndex(xs, u"long", isPrimitive), AnyAtomicType::AOT_DECIMAL);
  EXPECT_FALSE(isPrimitive);
  const XMLCh* uri = nullptr;
  const XMLCh* name = nullptr;
  // The reverse lookup: from an index to the URI and local name, both returned through the
  // reference arguments.
  factory()->getPrimitiveTypeName(AnyAtomicType::AOT_G_MONTH_DAY, uri, name);
  EXPECT_EQ(vt::utf8(uri), "http://www.w3.org/2001/XMLSchema");
  EXPECT_EQ(vt::utf8(name), "gMonthDay");
  const AnyAtomicType::Ptr anyURI = factory()->createAnyURI(u"http://a/b", &context);
  EXPECT_EQ(anyURI->getPrimitiveTypeIndex(), AnyAtomicType::AOT_ANY_URI);
  EXPECT_EQ(factory()->createUntypedAtomic(u"u", &context)->getPrimitiveTypeIndex(), AnyAtomicType::AOT_UNTYPED_ATOMIC);
  // The item keeps the derived type's name and does not fall back to string.
  EXPECT_EQ(typeName(factory()->createStringOrDerived(xs, u"language", u"en", &context)), "language");
}

}  // namespace
