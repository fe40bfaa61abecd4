// Static types: text forms, combination, matching, and counts that saturate.
#include <vantor/ast/StaticType.hpp>
#include <vantor/memory/XPath2MemoryManagerImpl.hpp>

#include "support/TestSupport.hpp"

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <gtest/gtest.h>

#include <string>

XERCES_CPP_NAMESPACE_USE

namespace {

using ST = StaticType;
// Stands for a count without an upper bound. range() prints it as "U", so expected strings need no
// large number for it.
const unsigned int U = ST::UNLIMITED;

// typeToBuf writes into a Xerces buffer that grows on demand, so 63 is only its first capacity.
// The text is returned as a std::string because the buffer dies with this call. fgMemoryManager is
// set by the Xerces platform initialisation, which must have run before this helper is used.
std::string text(const ST& type) {
  XMLBuffer buffer(63, XMLPlatformUtils::fgMemoryManager);
  type.typeToBuf(buffer);
  return vt::utf8(buffer.getRawBuffer());
}

// Only the maximum is compared with U. The minimum is printed as a plain number, which is how the
// saturation tests can see the exact value where a minimum stops.
std::string range(const ST& type) {
  return std::to_string(type.getMin()) + ".." + (type.getMax() == U ? "U" : std::to_string(type.getMax()));
}

TEST(StaticType, TextForms) {
  // Declared before the types that are built from it, so it is destroyed after them.
  XPath2MemoryManagerImpl mm;
  // The single number 2 is both the least and the greatest arity, hence "function(2,2,...)". The
  // third argument is the return type, and the last two are the cardinality of the function item
  // itself.
  const ST function(&mm, 2, ST(ST::STRING_TYPE, 0, 1), 1, 1);
  struct Case {
    ST type;
    const char* text;
  };
  // A mask that covers most of item(), node() or xs:anyAtomicType is written as the whole minus
  // what is missing; other mixtures are written as a union. The ranges 0..1, 1..U and 0..U become
  // "?", "+" and "*", 1..1 adds nothing, and other ranges use braces, as in "{2,5}" or
  // "{3,unlimited}".
  const Case cases[] = {
      {ST::create(AnyAtomicType::AOT_DECIMAL), "xs:decimal"},
      {ST(ST::ELEMENT_TYPE | ST::ATTRIBUTE_TYPE, 0, U), "(element() | attribute())*"},
      {ST(ST::StaticTypeFlags(ST::ANY_ATOMIC_TYPE & ~ST::STRING_TYPE), 1, 1), "(xs:anyAtomicType - xs:string)"},
      {ST(ST::ITEM_TYPE, 1, U), "item()+"},
      {ST(ST::ITEM_TYPE, 0, U), "item()*"},
      {ST(ST::ANY_ATOMIC_TYPE, 0, 1), "xs:anyAtomicType?"},
      {ST(), "empty-sequence()"},
      {ST(ST::STRING_TYPE, 2, 5), "xs:string{2,5}"},
      {ST(ST::STRING_TYPE, 3, U), "xs:string{3,unlimited}"},
      {ST(ST::NODE_TYPE, 1, 1), "node()"},
      {ST(ST::StaticTypeFlags(ST::NODE_TYPE & ~ST::NAMESPACE_TYPE), 1, 1), "(node() - namespace())"},
      {ST(ST::StaticTypeFlags(ST::ITEM_TYPE & ~ST::FUNCTION_TYPE), 1, 1), "(item() - function(*))"},
      {ST(ST::StaticTypeFlags(ST::ITEM_TYPE & ~ST::STRING_TYPE & ~ST::TEXT_TYPE), 1, 1),
       "(item() - (text() | xs:string))"},
      {ST(ST::FUNCTION_TYPE, 1, 1), "function(*)"},
      {function, "function(2,2,xs:string?)"},
      {ST(&mm, 0, U, ST(ST::NODE_TYPE, 0, U), 0, 1), "function(0,unlimited,node()*)?"},
      {ST(ST::NUMERIC_TYPE, 1, 1), "(xs:decimal | xs:double | xs:float)"},
      {ST::create(AnyAtomicType::AOT_DURATION), "(xs:dayTimeDuration | xs:duration | xs:yearMonthDuration)"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.type), c.text);

  ST everything(ST::NODE_TYPE | ST::ANY_ATOMIC_TYPE, 1, 1);
  // The union brings in the arity and return type along with the function kind. Because the
  // function part stays narrower than function(*), the text must list three parts and may not
  // shorten to item().
  everything.typeUnion(function);
  EXPECT_EQ(text(everything), "(xs:anyAtomicType | node() | function(2,2,xs:string?))");
}

TEST(StaticType, CreateFromAPrimitiveIndex) {
  // Three bits are set, one for each member of the union that TextForms prints for xs:duration:
  // the type itself and its two derived durations. The next line shows that a derived duration
  // sets its own flag alone.
  EXPECT_EQ(ST::create(AnyAtomicType::AOT_DURATION).getFlags(), 0x20012000u);
  EXPECT_EQ(ST::create(AnyAtomicType::AOT_YEAR_MONTH_DURATION).getFlags(), ST::YEAR_MONTH_DURATION_TYPE);
  EXPECT_EQ(ST::create(AnyAtomicType::AOT_ANY_SIMPLE_TYPE).getFlags(), ST::ANY_SIMPLE_TYPE);
  EXPECT_EQ(range(ST::create(AnyAtomicType::AOT_STRING)), "1..1");
  // 23 and -1 name no primitive type. create must answer them with no flags at all.
  EXPECT_EQ(ST::create(AnyAtomicType::AtomicObjectType(23)).getFlags(), 0u);
  EXPECT_EQ(ST::create(AnyAtomicType::AtomicObjectType(-1)).getFlags(), 0u);
}

TEST(StaticType, UnlimitedAbsorbs) {
  ST one(ST::STRING_TYPE, 1, 1);
  // The bounds are multiplied separately: 1 * 1 stays 1, while 1 * U stays U instead of being
  // computed as a number.
  one.multiply(1, U);
  EXPECT_EQ(range(one), "1..U");

  ST any(ST::STRING_TYPE, 0, U);
  // Concatenation adds the bounds: 0 + 1 gives 1, and U + 1 remains U.
  any.typeConcat(ST(ST::STRING_TYPE, 1, 1));
  EXPECT_EQ(range(any), "1..U");

  ST finite(ST::STRING_TYPE, 1, 3);
  // A finite range times zero is 0..0. Once no item is possible the kind flags must go too, or the
  // type would not equal the empty sequence.
  finite.multiply(0, 0);
  EXPECT_EQ(finite.getFlags(), 0u);
  EXPECT_EQ(text(finite), "empty-sequence()");

  ST unbounded(ST::STRING_TYPE, 1, U);
  // An unlimited maximum absorbs even a factor of zero, so the result is 0..U here, not the 0..0
  // of the finite case above.
  unbounded.multiply(0, 0);
  EXPECT_EQ(range(unbounded), "0..U");
}

TEST(StaticType, CountsSaturateInsteadOfWrapping) {
  ST big(ST::STRING_TYPE, 70000, 70000);
  // 70000 * 70000 is 4900000000, which does not fit in 32 bits and would wrap to 605032704. The
  // minimum stops at 4294967294 instead and the maximum becomes unlimited, which keeps the minimum
  // from exceeding the maximum.
  big.multiply(70000, 70000);
  EXPECT_EQ(range(big), "4294967294..U");
  EXPECT_LE(big.getMin(), big.getMax());

  ST wide(ST::STRING_TYPE, 1, 70000);
  // Only the upper product overflows, so the minimum keeps its exact value 1 * 1.
  wide.multiply(1, 70000);
  EXPECT_EQ(range(wide), "1..U");

  ST nearLimit(ST::STRING_TYPE, 0, 0xFFFFFFF0u);
  // 0xFFFFFFF0 + 0x20 would wrap to 16, a far too small upper bound. The overflow must widen the
  // maximum to unlimited.
  nearLimit.typeConcat(ST(ST::STRING_TYPE, 0, 0x20));
  EXPECT_EQ(range(nearLimit), "0..U");

  ST sum(ST::STRING_TYPE, 0xFFFFFFF0u, 0xFFFFFFF0u);
  // The same overflowing sum on both bounds: the minimum stops at its largest finite value, the
  // maximum becomes unlimited.
  sum.typeConcat(ST(ST::STRING_TYPE, 0x20, 0x20));
  EXPECT_EQ(range(sum), "4294967294..U");

  ST substituted(ST::NODE_TYPE, 1, 70000);
  // The node kinds are replaced by the atomic ones, and the maxima are multiplied. 70000 * 70000
  // overflows, so substitute must saturate in the same way as multiply.
  substituted.substitute(ST(ST::NODE_TYPE, 0, U), ST(ST::ANY_ATOMIC_TYPE, 0, 70000));
  EXPECT_EQ(range(substituted), "1..U");
  EXPECT_EQ(substituted.getFlags(), ST::ANY_ATOMIC_TYPE);

  ST exact(ST::STRING_TYPE, 2, 3);
  // Products that fit stay exact: 2 * 4 = 8 and 3 * 5 = 15.
  exact.multiply(4, 5);
  EXPECT_EQ(range(exact), "8..15");
}

TEST(StaticType, IntersectionAndCardinality) {
  ST elements(ST::ELEMENT_TYPE, 0, U);
  // No kind is left in common, so the empty sequence is the one value both types still allow.
  elements.typeIntersect(ST(ST::ATTRIBUTE_TYPE, 0, U));
  EXPECT_EQ(text(elements), "empty-sequence()");

  ST plus(ST::STRING_TYPE, 1, U);
  // The range becomes the larger minimum and the smaller maximum: 1..U with 0..1 leaves exactly
  // 1..1, printed without a suffix.
  plus &= ST(ST::STRING_TYPE, 0, 1);
  EXPECT_EQ(text(plus), "xs:string");

  ST empty;
  // Asking for one item of a type without kinds would describe nothing, so the kinds widen to
  // item(). Going back to 0..0 clears them again.
  empty.setCardinality(1, 1);
  EXPECT_EQ(text(empty), "item()");
  empty.setCardinality(0, 0);
  EXPECT_EQ(empty.getFlags(), 0u);

  // A choice takes the smaller minimum and the larger maximum. 1..1 with 0..1 gives 0..1, and the
  // "?" applies to the whole union.
  EXPECT_EQ(text(ST(ST::STRING_TYPE) | ST(ST::DECIMAL_TYPE, 0, 1)), "(xs:decimal | xs:string)?");
}

TEST(StaticType, FunctionParts) {
  XPath2MemoryManagerImpl mm;
  const ST returnsString(&mm, 1, ST(ST::STRING_TYPE), 1, 1);
  const ST returnsNumber(&mm, 2, ST(ST::DECIMAL_TYPE), 1, 1);

  ST united(returnsString);
  // Both parts of the signature widen: arities 1 and 2 become the range 1,2, and the return types
  // are joined.
  united.typeUnion(returnsNumber);
  EXPECT_EQ(text(united), "function(1,2,(xs:decimal | xs:string))");

  ST general(ST::FUNCTION_TYPE, 1, 1);
  // function(*) already covers any signature, so adding a narrower one must not restrict it.
  general.typeUnion(returnsString);
  EXPECT_EQ(text(general), "function(*)");

  ST disjoint(returnsString);
  disjoint.typeIntersect(returnsNumber);  // the arity ranges do not meet
  EXPECT_EQ(text(disjoint), "empty-sequence()");

  ST copy = returnsString;
  // Self-assignment has to leave the return type usable; releasing the old one before copying
  // would destroy the source.
  copy = copy;
  EXPECT_EQ(text(copy), "function(1,1,xs:string)");
  ST assigned;
  assigned = returnsNumber;
  EXPECT_EQ(text(assigned), "function(2,2,xs:decimal)");
}

TEST(StaticType, Overlap) {
  XPath2MemoryManagerImpl mm;
  const ST stringFunction(&mm, 1, ST(ST::STRING_TYPE), 1, 1);
  const ST numberFunction(&mm, 1, ST(ST::DECIMAL_TYPE), 1, 1);
  // The arities agree, but xs:string and xs:decimal share no value, so the functions do not
  // overlap. The next line shows that containsType asks for overlap and not for containment: the
  // wider function(*) also counts.
  EXPECT_FALSE(stringFunction.containsType(numberFunction));
  EXPECT_TRUE(stringFunction.containsType(ST(ST::FUNCTION_TYPE, 1, 1)));

  // Sharing the element kind is an overlap, whatever the function parts say.
  ST elementsOrStrings(ST::ELEMENT_TYPE, 1, 1);
  elementsOrStrings.typeUnion(stringFunction);
  ST elementsOrNumbers(ST::ELEMENT_TYPE, 1, 1);
  elementsOrNumbers.typeUnion(numberFunction);
  EXPECT_TRUE(elementsOrStrings.containsType(elementsOrNumbers));

  // isType tests for a subtype in both kind and count. The empty sequence fits "?" because zero
  // items are allowed, and fails where one item is required.
  EXPECT_TRUE(ST().isType(ST(ST::STRING_TYPE, 0, 1)));
  EXPECT_FALSE(ST().isType(ST(ST::STRING_TYPE, 1, 1)));
  EXPECT_TRUE(ST(ST::STRING_TYPE).isType(ST(ST::ANY_ATOMIC_TYPE, 0, U)));
  EXPECT_FALSE(ST(ST::ANY_ATOMIC_TYPE).isType(ST(ST::STRING_TYPE)));
}

TEST(StaticType, MatchLevels) {
  // The kind of the items and their number are judged separately, so a row may match fully on one
  // and fail on the other.
  struct Case {
    ST required;
    ST actual;
    ST::MatchLevel type;
    ST::MatchLevel cardinality;
  };
  // An optional string against a required one is unlikely by count, while 0..U is possible.
  // Strings and decimals never match when an item is required, yet become possible when both sides
  // are optional, since an empty value satisfies both. For the last row, 2..2 and 3..4 have no
  // count in common.
  const Case cases[] = {
      {ST(ST::STRING_TYPE), ST(ST::STRING_TYPE, 0, 1), ST::MATCH_ALWAYS, ST::MATCH_UNLIKELY},
      {ST(ST::STRING_TYPE), ST(ST::STRING_TYPE, 0, U), ST::MATCH_ALWAYS, ST::MATCH_POSSIBLE},
      {ST(ST::STRING_TYPE), ST(ST::DECIMAL_TYPE), ST::MATCH_NEVER, ST::MATCH_ALWAYS},
      {ST(ST::STRING_TYPE, 0, 1), ST(ST::DECIMAL_TYPE, 0, 1), ST::MATCH_POSSIBLE, ST::MATCH_ALWAYS},
      {ST(ST::ANY_ATOMIC_TYPE), ST(ST::STRING_TYPE | ST::ELEMENT_TYPE), ST::MATCH_POSSIBLE, ST::MATCH_ALWAYS},
      {ST(ST::STRING_TYPE, 0, 1), ST(), ST::MATCH_ALWAYS, ST::MATCH_ALWAYS},
      {ST(ST::STRING_TYPE), ST(), ST::MATCH_NEVER, ST::MATCH_NEVER},
      {ST(ST::STRING_TYPE, 2, 2), ST(ST::STRING_TYPE, 3, 4), ST::MATCH_ALWAYS, ST::MATCH_NEVER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text(c.required) + " <- " + text(c.actual));
    const ST::MatchResult m = c.required.matches(c.actual);
    EXPECT_EQ(m.type, c.type);
    EXPECT_EQ(m.cardinality, c.cardinality);
  }
}

TEST(StaticType, FunctionMatchLevels) {
  XPath2MemoryManagerImpl mm;
  const ST oneArg(&mm, 1, ST(ST::STRING_TYPE), 1, 1);
  const ST twoArgs(&mm, 2, ST(ST::STRING_TYPE), 1, 1);
  const ST oneArgOptional(&mm, 1, ST(ST::STRING_TYPE, 0, 1), 1, 1);
  EXPECT_EQ(oneArg.matches(oneArg).type, ST::MATCH_ALWAYS);
  // Different arities rule a match out. A return type that differs only by allowing an empty
  // result is merely unlikely, although the top-level counts are equal.
  EXPECT_EQ(oneArg.matches(twoArgs).type, ST::MATCH_NEVER);
  EXPECT_EQ(oneArg.matches(oneArgOptional).type, ST::MATCH_UNLIKELY);

  ST itemsOrOneArg(ST::ELEMENT_TYPE, 1, 1);
  // With an element kind beside the function in the required type, the same two mismatches are
  // judged less strictly: the wrong arity is unlikely instead of never, and the optional return
  // type possible instead of unlikely.
  itemsOrOneArg.typeUnion(oneArg);
  EXPECT_EQ(itemsOrOneArg.matches(twoArgs).type, ST::MATCH_UNLIKELY);
  EXPECT_EQ(itemsOrOneArg.matches(oneArgOptional).type, ST::MATCH_POSSIBLE);
}

}  // namespace
