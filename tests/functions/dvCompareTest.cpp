// The ordering of fn:distinct-values: which atomic values count as one.
#include <vantor/context/Collation.hpp>
#include <vantor/context/CollationHelper.hpp>
#include <vantor/functions/dvCompare.hpp>

#include "ast/ExpressionTest.hpp"

#include <xercesc/util/XMLString.hpp>

#include <set>
#include <string>
#include <vector>

namespace {

/// Compares ignoring ASCII case.
class CaselessHelper : public CollationHelper {
public:
  const XMLCh* getCollationName() const override { return u"urn:test:caseless"; }
  // A result of zero makes two strings one value, and the sign orders them, so "A" and "a" fall
  // together while "b" stays apart.
  int compare(const XMLCh* a, const XMLCh* b) const override {
    return XERCES_CPP_NAMESPACE::XMLString::compareIString(a, b);
  }
};

// Feeds values to a std::set ordered by dvCompare and reads off which were let in. The set calls
// two values the same when neither sorts before the other, so the ordering must be consistent even
// between types that XQuery cannot compare, such as date and string.
class dvCompareTest : public vt::ExpressionTest {
protected:
  /// The values that stay when `values` go into a set in order, as "type:text".
  Texts distinct(const std::vector<Item::Ptr>& values, const Collation* collation = nullptr) {
    // A null collation stands for the context's default one, so a test passes a collation just
    // when strings should compare differently.
    if (collation == nullptr) collation = context.getDefaultCollation(nullptr);
    std::set<AnyAtomicType::Ptr, dvCompare> set{dvCompare(collation, dynamic.get())};
    Texts kept;
    for (const Item::Ptr& value : values) {
      const AnyAtomicType::Ptr atomic(static_cast<const AnyAtomicType*>(value.get()));
      // An insert that finds an equal value fails, so the first of several equal values stays,
      // with its own type and spelling; a later one leaves no text.
      if (set.insert(atomic).second)
        kept.push_back(vt::utf8(atomic->getTypeName()) + ":" + vt::utf8(atomic->asString(dynamic.get())));
    }
    return kept;
  }
};

// In the first row integer 1 goes in first, so decimal 1.0 and double 1e0 are dropped, the latter
// although strings were inserted in between. P12M equals P1Y, and zero durations match across
// their types, but the string "1" and the integer 1 both stay.
TEST_F(dvCompareTest, ValuesOfComparableTypesAreOne) {
  const struct {
    const char* label;
    std::vector<Item::Ptr> values;
    Texts kept;
  } cases[] = {
      {"numbers and strings", {integer(1), value("decimal", u"1.0"), str(u"a"), str(u"a"), dbl(u"1e0")},
       {"integer:1", "string:a"}},
      {"string kinds", {str(u"a"), value("untypedAtomic", u"a"), value("anyURI", u"a")}, {"string:a"}},
      {"durations", {value("yearMonthDuration", u"P1Y"), value("duration", u"P12M"), value("dayTimeDuration", u"P1D")},
       {"yearMonthDuration:P1Y", "dayTimeDuration:P1D"}},
      {"zero durations", {value("yearMonthDuration", u"P0M"), value("dayTimeDuration", u"PT0S")},
       {"yearMonthDuration:P0M"}},
      {"string and number", {str(u"1"), integer(1)}, {"string:1", "integer:1"}},
      {"NaN once", {dbl(u"NaN"), value("float", u"NaN"), dbl(u"1")}, {"double:NaN", "double:1"}},
      {"float and double", {value("float", u"0.5"), dbl(u"0.5")}, {"float:0.5"}},
      {"booleans", {value("boolean", u"true"), value("boolean", u"1"), value("boolean", u"false")},
       {"boolean:true", "boolean:false"}},
      {"dates", {value("date", u"2002-10-10"), value("date", u"2002-10-10"), value("date", u"2002-10-11")},
       {"date:2002-10-10", "date:2002-10-11"}},
      {"date is no string", {value("date", u"2002-10-10"), str(u"2002-10-10")},
       {"date:2002-10-10", "string:2002-10-10"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(distinct(c.values), c.kept);
  }
}

TEST_F(dvCompareTest, StringsCompareUnderTheCollation) {
  CaselessHelper helper;
  const Collation* caseless = context.getMemoryManager()->createCollation(&helper);
  // "a" is dropped as equal to "A"; the untypedAtomic "b" is kept under its own type name. The
  // same two letters both stay under the default collation below.
  EXPECT_EQ(distinct({str(u"A"), str(u"a"), value("untypedAtomic", u"b")}, caseless), (Texts{"string:A", "untypedAtomic:b"}));
  EXPECT_EQ(distinct({str(u"A"), str(u"a")}), (Texts{"string:A", "string:a"}));
}

}  // namespace
