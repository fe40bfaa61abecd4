// XPath regular expressions: the x flag, back-references, the groups both engines find, hostile patterns.
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/simple-api/ResourceLimits.hpp>
#include <vantor/utils/XPathRegex.hpp>

#include <xercesc/util/ParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/RefVectorOf.hpp>
#include <xercesc/util/regx/Match.hpp>

#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <string>

XERCES_CPP_NAMESPACE_USE

namespace {

enum Outcome { NO_MATCH, MATCH, BAD_PATTERN };

struct RegexCase {
  const char16_t* pattern;
  const char16_t* flags;
  const char16_t* input;
  Outcome outcome;
};

const RegexCase cases[] = {
    // x: whitespace goes outside classes only, and "#" stays a character.
    {u"^a[ ]b$", u"x", u"a b", MATCH},
    {u"^a b$", u"x", u"a b", NO_MATCH},
    {u"^a b$", u"x", u"ab", MATCH},
    {u"^[a-c-[ b]]+$", u"x", u"ac", MATCH},
    {u"^a#x$", u"x", u"a", NO_MATCH},
    {u"^a#x$", u"x", u"a#x", MATCH},
    {u"^\\[ a \\]$", u"x", u"[a]", MATCH},
    {u"^A B$", u"xi", u"ab", MATCH},
    // Back-references to closed groups only.
    {u"^(ab)\\1$", u"", u"abab", MATCH},
    {u"^( a ) \\ 1$", u"x", u"aa", MATCH},
    {u"(a)\\2(b)", u"", u"ab", BAD_PATTERN},
    {u"^((a)b\\1)$", u"", u"aba", BAD_PATTERN},
    {u"\\1(a)", u"", u"a", BAD_PATTERN},
    {u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j\\10)", u"", u"abcdefghijj", BAD_PATTERN},
    {u"^[\\1]$", u"", u"1", BAD_PATTERN},
    {u"^((a)b\\0)$", u"", u"abab", BAD_PATTERN},
    // A second digit belongs to the number only when that many groups have opened.
    {u"^(a)\\10$", u"", u"aa0", MATCH},
    {u"^(a)\\10{2}$", u"", u"aa00", MATCH},
    {u"^(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)\\10$", u"", u"abcdefghijj", MATCH},
    {u"^(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)\\11$", u"", u"abcdefghija1", MATCH},
};

TEST(XPathRegex, FlagsAndBackReferences) {
  for (const RegexCase& c : cases) {
    SCOPED_TRACE(vt::utf8(c.pattern));
    try {
      const AutoDelete<XPathRegex> regex(
          XPathRegex::compile(c.pattern, c.flags, ResourceLimits::of(nullptr), XMLPlatformUtils::fgMemoryManager));
      EXPECT_NE(c.outcome, BAD_PATTERN);
      EXPECT_EQ(regex->matches(c.input, nullptr), c.outcome == MATCH);
    } catch (const ParseException&) {
      EXPECT_EQ(c.outcome, BAD_PATTERN);
    }
  }
}

}  // namespace

namespace {

// The spans of every group of every match but the last `hidden` groups, "-" for a group that took no part.
std::string spans(const char16_t* pattern, const char16_t* flags, const char16_t* input, int hidden = 0) {
  const AutoDelete<XPathRegex> regex(
      XPathRegex::compile(pattern, flags, ResourceLimits::of(nullptr), XMLPlatformUtils::fgMemoryManager));
  RefVectorOf<Match> matches(4, /*adoptElems=*/true);
  regex->allMatches(input, nullptr, matches);
  std::string out;
  for (XMLSize_t i = 0; i < matches.size(); ++i) {
    const Match* match = matches.elementAt(i);
    out += "[";
    for (int g = 0; g < match->getNoGroups() - hidden; ++g) {
      if (g > 0) out += " ";
      out += match->getStartPos(g) < 0 ? std::string("-")
                                       : std::to_string(match->getStartPos(g)) + "," + std::to_string(match->getEndPos(g));
    }
    out += "]";
  }
  return out;
}

struct SpanCase {
  const char16_t* pattern;
  const char16_t* flags;
  const char16_t* input;
  const char* spans;
};

// A trailing "()\N" matches nothing but sends the pattern to the backtracker,
// so each row is matched by both engines, which must agree.
const SpanCase spanCases[] = {
    {u"(a|ab)(c|bcd)", u"", u"abcd", "[0,4 0,1 1,4]"},
    {u"x(Chap|Chapter)", u"", u"xChapter", "[0,5 1,5]"},
    {u"(a*)*b", u"", u"aab", "[0,3 0,2]"},
    {u"(a|b)*?c", u"", u"abc", "[0,3 1,2]"},
    {u"((a)|b)+", u"", u"ab", "[0,2 1,2 0,1]"},
    {u"a{2,3}?", u"", u"aaaa", "[0,2][2,4]"},
    {u"[a-c-[b]]+", u"i", u"AbCa", "[0,1][2,4]"},
    {u"^.$", u"m", u"a\nbc\nd", "[0,1][5,6]"},
    {u"\\p{Lu}", u"i", u"aB", "[1,2]"},
    {u"\U00010000.", u"", u"x\U00010000\U00010001", "[1,5]"},
};

TEST(XPathRegex, BothEnginesFindTheSameGroups) {
  for (const SpanCase& c : spanCases) {
    SCOPED_TRACE(vt::utf8(c.pattern));
    EXPECT_EQ(spans(c.pattern, c.flags, c.input), c.spans);
    // Group numbers run on, so the appended group is the next one.
    std::u16string pattern = c.pattern;
    std::size_t groups = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) groups += pattern[i] == u'(' && (i == 0 || pattern[i - 1] != u'\\');
    pattern += u"()\\" + std::u16string(1, static_cast<char16_t>(u'1' + groups));
    EXPECT_EQ(spans(pattern.c_str(), c.flags, c.input, /*hidden=*/1), c.spans);
  }
}

// Patterns that take exponential time on a backtracker answer at once here;
// with a back-reference the budget of steps stops them.
TEST(XPathRegex, CatastrophicPatternsAreBounded) {
  const std::u16string forty = std::u16string(40, u'a') + u"!";
  for (const char16_t* pattern : {u"^(a+)+$", u"^(a|aa)+$", u"(a|a)*b", u"^(a?){40}a{40}$"}) {
    SCOPED_TRACE(vt::utf8(pattern));
    EXPECT_EQ(spans(pattern, u"", forty.c_str()), "");
  }
  const std::u16string long_ = std::u16string(5000, u'a') + u"!";
  EXPECT_EQ(vt::errorReason([&] { spans(u"^(a*)*\\1$", u"", long_.c_str()); }),
            "Matching the regular expression takes more backtracking steps than the configured limit allows "
            "[err:VANTOR]");
  EXPECT_EQ(vt::errorCode([&] { spans(u"a{2147483647}", u"", u"a"); }), "VANTOR");
}

}  // namespace
