// The codepoint collation and the collation wrapper of the memory managers.
#include <vantor/context/Collation.hpp>
#include <vantor/context/CollationHelper.hpp>
#include <vantor/context/impl/CodepointCollation.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/memory/XPath2MemoryManagerImpl.hpp>
#include <vantor/runtime/Sequence.hpp>

#include "support/TestSupport.hpp"
#include "support/TestValueContext.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the order the codepoint collation gives to pairs of strings, then the collation that a
// memory manager wraps around a user's helper, and last the sorting of a sequence. The pairs come
// from a table that one loop feeds to the shared collation instance. The helper used for the
// wrapper is itself built on that instance, so its answers follow from the results of the table.
struct CompareCase {
  const char16_t* a;  // nullptr: a null string
  const char16_t* b;
  int expected;
};

// Null and empty rank as equal, and both come before other text. The pair U+E000 and U+10000 tells
// the two orders apart: in UTF-16 the second starts with the unit D800, which is below E000, so
// comparing units would answer 1 instead of -1.
const CompareCase compareCases[] = {
    {u"", nullptr, 0},
    {nullptr, u"", 0},
    {nullptr, u"a", -1},
    {u"a", nullptr, 1},
    {u"a", u"ab", -1},
    {u"ab", u"a", 1},
    {u"b", u"a", 1},
    {u"abc", u"abd", -1},
    {u"\uE000", u"\U00010000", -1},  // codepoints, not UTF-16 units
    {u"\U00010000", u"\uFFFF", 1},
    {u"\uEA60", u"\U00011170", -1},
    {u"a\U00010000", u"a\U00010001", -1},
    {u"\uD7FF", u"\U00010000", -1},
    {u"z", u"\u00e9", -1},
};

TEST(CodepointCollation, ComparesCodepoints) {
  const CodepointCollation* collation = CodepointCollation::getInstance();
  for (const CompareCase& c : compareCases) {
    SCOPED_TRACE(vt::utf8(c.a) + " vs " + vt::utf8(c.b));
    // Compares the exact number, so an answer with the right sign but another size fails.
    EXPECT_EQ(collation->compare(c.a, c.b), c.expected);
  }
}

TEST(CodepointCollation, EqualTextsAndTheSamePointer) {
  // Two separate buffers, so equality has to come from the characters and not from the address.
  const std::u16string one(u"same text"), other(u"same text");
  const CodepointCollation* collation = CodepointCollation::getInstance();
  EXPECT_EQ(collation->compare(one.c_str(), other.c_str()), 0);
  EXPECT_EQ(collation->compare(one.c_str(), one.c_str()), 0);
  EXPECT_EQ(collation->compare(nullptr, nullptr), 0);
}

TEST(CodepointCollation, Name) {
  EXPECT_EQ(vt::utf8(CodepointCollation::getCodepointCollationName()),
            "http://www.w3.org/2005/xpath-functions/collation/codepoint");
  EXPECT_EQ(vt::u16(CodepointCollation::getInstance()->getCollationName()),
            vt::u16(CodepointCollation::getCodepointCollationName()));
}

// Reverses the order of the codepoint collation, with wide answers.
class ReverseHelper : public CollationHelper {
public:
  const XMLCh* getCollationName() const override { return u"urn:reverse"; }
  int compare(const XMLCh* a, const XMLCh* b) const override {
    // The factor turns the order round and widens it: a against b gives -1 and so becomes 5.
    return -5 * CodepointCollation::getInstance()->compare(a, b);
  }
};

TEST(CollationImpl, ForwardsToItsHelper) {
  XPath2MemoryManagerImpl mm;
  ReverseHelper helper;
  const unsigned long before = mm.getAllocatedObjectCount();
  Collation* collation = mm.createCollation(&helper);
  EXPECT_EQ(mm.getAllocatedObjectCount(), before + 1);
  EXPECT_EQ(vt::utf8(collation->getCollationName()), "urn:reverse");
  EXPECT_EQ(collation->compare(u"a", u"b"), 5);  // unchanged, not narrowed to 1
  EXPECT_EQ(collation->compare(u"b", u"a"), -5);
}

TEST(CollationImpl, SortsTheStringValuesAsNewStrings) {
  vt::TestValueContext context;
  ItemFactory* factory = context.getItemFactory();
  Sequence numbers(context.getMemoryManager());
  for (int n : {10, 9, 1}) numbers.addItem(factory->createInteger(n, &context));
  const Sequence sorted = context.getDefaultCollation(nullptr)->sort(numbers, &context);
  // Stops the test on a wrong length, because the loop below reads three items by index.
  ASSERT_EQ(sorted.getLength(), 3u);
  // Text order puts 10 before 9, because the character 1 sorts before 9; by number it would be 1,
  // 9, 10.
  const char* expected[] = {"1", "10", "9"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(vt::utf8(sorted.item(i)->asString(&context)), expected[i]);
    EXPECT_EQ(static_cast<const AnyAtomicType*>(sorted.item(i).get())->getPrimitiveTypeIndex(),
              AnyAtomicType::AOT_STRING);
  }
}

}  // namespace
