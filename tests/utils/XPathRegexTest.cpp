// XPath regular expressions on Xerces-C's engine: the x flag and back-references.
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/utils/XPathRegex.hpp>

#include <xercesc/util/ParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/regx/RegularExpression.hpp>

#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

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
      const AutoDelete<RegularExpression> regex(XPathRegex::compile(c.pattern, c.flags, XMLPlatformUtils::fgMemoryManager));
      EXPECT_NE(c.outcome, BAD_PATTERN);
      EXPECT_EQ(regex->matches(c.input, XMLPlatformUtils::fgMemoryManager), c.outcome == MATCH);
    } catch (const ParseException&) {
      EXPECT_EQ(c.outcome, BAD_PATTERN);
    }
  }
}

}  // namespace
