// Texts values own: canonical texts kept with their values, out of the context's pool.
#include <vantor/items/ItemText.hpp>
#include <vantor/memory/StringPool.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include "items/ValueTestFixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

class ItemTextTest : public vt::ValueTest {
protected:
  unsigned int pooled() const { return context.getMemoryManager()->getStringPool()->getCount(); }
};

struct TextCase {
  const char* type;
  const char* lexical;
  const char* canonical;
};

// A query that writes millions of distinct values must not keep one text of
// each in the pool for the context's whole life.
TEST_F(ItemTextTest, CanonicalTextsStayWithTheirValues) {
  const TextCase cases[] = {
      {"integer", "0042", "42"},
      {"decimal", "-12.50", "-12.5"},
      {"double", "1.5e7", "1.5E7"},
      {"float", "-0", "-0"},
      {"double", "INF", "INF"},
      {"date", "2004-02-29", "2004-02-29"},
      {"dateTime", "2004-02-29T23:59:59.50+01:00", "2004-02-29T23:59:59.5+01:00"},
      {"time", "24:00:00", "00:00:00"},
      {"gYearMonth", "2004-02Z", "2004-02Z"},
      {"duration", "P1Y14M", "P2Y2M"},
      {"dayTimeDuration", "PT36H", "P1DT12H"},
      {"string", " a  b ", " a  b "},
      {"token", " a  b ", "a b"},
      {"anyURI", "urn:a b", "urn:a b"},
      {"untypedAtomic", " u ", " u "},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.lexical);
    const AnyAtomicType::Ptr v = value(c.type, c.lexical);
    const unsigned int before = pooled();
    const XMLCh* first = v->asString(&context);
    EXPECT_EQ(vt::utf8(first), c.canonical);
    EXPECT_EQ(v->asString(&context), first);
    EXPECT_EQ(pooled(), before);
  }
}

// Texts handed out stay valid while their values live, even when a setting
// changes the text: the other text is made apart.
TEST_F(ItemTextTest, ATextOfAnotherPrecisionLeavesTheFirstInPlace) {
  const Numeric::Ptr third = decimal("1")->divide(decimal("3"), &context);
  const XMLCh* extended = third->asString(&context);
  const std::string extendedText = vt::utf8(extended);
  {
    const vt::StandardPrecision standard;
    EXPECT_EQ(text(third), "0.333333333333333333");
  }
  EXPECT_EQ(vt::utf8(extended), extendedText);
  EXPECT_EQ(third->asString(&context), extended);
}

TEST_F(ItemTextTest, KeepsOneTextPerHolder) {
  ItemText text;
  EXPECT_EQ(text.find(0), nullptr);
  const XMLCh* kept = text.keep("12.5", 4, 18);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(vt::utf8(kept), "12.5");
  EXPECT_EQ(text.find(18), kept);
  EXPECT_EQ(text.find(50), nullptr);
  EXPECT_EQ(text.keep(u"12.50", 5, 50), nullptr);
  EXPECT_EQ(text.keep(nullptr), nullptr);
  // A long text goes past the item allocator's sizes.
  const std::u16string longText(1000, u'x');
  ItemText other;
  const XMLCh* longKept = other.keep(longText.c_str());
  ASSERT_NE(longKept, nullptr);
  EXPECT_EQ(std::u16string(longKept), longText);
}

}  // namespace
