// Interning: addresses, counters, growth and statistics of the string pool.
#include <vantor/memory/StringPool.hpp>
#include <vantor/memory/XPath2MemoryManagerImpl.hpp>

#include <xercesc/util/XMLUni.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks that equal strings pooled in one arena share one address, and that the pool's counters
// tell how each request was served. A short string counts as a miss when first stored and as a hit
// afterwards; one of more than 100 units gets a fresh copy per call and counts only as too big.
// Each test starts from a new arena, so the counters start at zero. The two helpers build UTF-16
// text of a chosen length or number.
std::u16string repeated(char16_t c, std::size_t n) {
  return std::u16string(n, c);
}

std::u16string numbered(int i) {
  const std::string digits = "s" + std::to_string(i);
  return std::u16string(digits.begin(), digits.end());
}

TEST(StringPool, HundredUnitsArePooledAndHundredAndOneAreNot) {
  XPath2MemoryManagerImpl mm;
  const std::u16string hundred = repeated(u'a', 100);
  const std::u16string hundredOne = repeated(u'b', 101);

  EXPECT_EQ(mm.getPooledString(hundred.c_str()), mm.getPooledString(hundred.c_str()));
  const XMLCh* first = mm.getPooledString(hundredOne.c_str());
  const XMLCh* second = mm.getPooledString(hundredOne.c_str());
  EXPECT_NE(first, second);
  EXPECT_EQ(std::u16string(first), hundredOne);
  EXPECT_EQ(mm.getStringPool()->getTooBig(), 2u);
  EXPECT_EQ(mm.getStringPool()->getHits(), 1u);
  EXPECT_EQ(mm.getStringPool()->getMisses(), 1u);
}

TEST(StringPool, AllThreeFormsShareOneCopy) {
  XPath2MemoryManagerImpl mm;
  const XMLCh* fromUtf16 = mm.getPooledString(u"caf\u00e9");
  // The UTF-8 bytes c3 a9 decode to the single unit U+00E9, giving the same four units as the
  // literal above.
  EXPECT_EQ(mm.getPooledString("caf\xc3\xa9"), fromUtf16);
  // The length cuts the first four units out of a longer string, so the pool cannot rely on a
  // terminator.
  EXPECT_EQ(mm.getPooledString(u"caf\u00e9 au lait", 4), fromUtf16);
  EXPECT_EQ(mm.getStringPool()->getCount(), 1u);
}

TEST(StringPool, GrowsBucketsAt175thDistinctString) {
  XPath2MemoryManagerImpl mm;
  const XMLCh* first = mm.getPooledString(u"s0");
  // s0 to s173 make 174 strings, the last count at or below three quarters of 233 (174.75); s174
  // is the 175th.
  for (int i = 1; i < 174; ++i) mm.getPooledString(numbered(i).c_str());
  EXPECT_EQ(mm.getStringPool()->getModulus(), 233u);
  mm.getPooledString(u"s174");
  EXPECT_EQ(mm.getStringPool()->getModulus(), 467u);
  EXPECT_EQ(mm.getStringPool()->getCount(), 175u);
  // Growing redistributes the entries but must not move the strings, since callers hold their
  // addresses.
  EXPECT_EQ(mm.getPooledString(u"s0"), first);
  EXPECT_EQ(mm.getStringPool()->getHits(), 1u);
}

TEST(StringPool, EmptyAndNullChangeNoCounter) {
  XPath2MemoryManagerImpl mm;
  EXPECT_EQ(mm.getPooledString(u""), XERCES_CPP_NAMESPACE::XMLUni::fgZeroLenString);
  EXPECT_EQ(mm.getPooledString(""), XERCES_CPP_NAMESPACE::XMLUni::fgZeroLenString);
  EXPECT_EQ(mm.getPooledString(u"abc", 0), XERCES_CPP_NAMESPACE::XMLUni::fgZeroLenString);
  EXPECT_EQ(mm.getPooledString(static_cast<const XMLCh*>(nullptr)), nullptr);
  EXPECT_EQ(mm.getPooledString(static_cast<const char*>(nullptr)), nullptr);
  const StringPool* pool = mm.getStringPool();
  // The counters are unsigned, so a zero sum shows that each one is zero.
  EXPECT_EQ(pool->getCount() + pool->getHits() + pool->getMisses() + pool->getTooBig(), 0u);
}

TEST(StringPool, LongUtf8IsReturnedUnpooled) {
  XPath2MemoryManagerImpl mm;
  const std::string text(150, 'x');
  const XMLCh* a = mm.getPooledString(text.c_str());
  EXPECT_NE(a, mm.getPooledString(text.c_str()));
  EXPECT_EQ(std::u16string(a), repeated(u'x', 150));
  EXPECT_EQ(mm.getStringPool()->getTooBig(), 2u);
}

TEST(StringPool, DumpStatisticsLines) {
  XPath2MemoryManagerImpl mm;
  mm.getPooledString(u"a");
  mm.getPooledString(u"a");
  mm.getPooledString(u"b");
  ::testing::internal::CaptureStdout();
  mm.getStringPool()->dumpStatistics();
  // The two strings fall into different buckets, which leaves 233 - 2 = 231 empty and a longest
  // chain of 1.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "\tStringPool count:         2\n"
            "\tStringPool hits:          1\n"
            "\tStringPool misses:        2\n"
            "\tStringPool too big:       0\n"
            "\tStringPool modulo:        233\n"
            "\tStringPool empty buckets: 231\n"
            "\tStringPool max buckets:   1\n");
}

TEST(StringPool, HashIsTheDocumentedRecurrence) {
  // h = h * 38 + (h >> 24) + c, in 32-bit unsigned arithmetic.
  uint32_t h = 0;
  // With z as 122, h runs 122, 4758, 180926, 6875310, 261261902. At the sixth unit h >> 24 is
  // nonzero for the first time (15) and the product passes 2^32, so 40 units exercise both the
  // shift and the wraparound.
  const std::u16string text = repeated(u'z', 40);
  for (char16_t c : text) h = h * 38 + (h >> 24) + c;
  EXPECT_EQ(StringPool::hash(text.c_str(), static_cast<unsigned int>(text.size())), h);
}

}  // namespace
