// String, name and URI utilities.
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/memory/XPath2MemoryManagerImpl.hpp>
#include <vantor/utils/QNameSort.hpp>
#include <vantor/utils/UTF8Str.hpp>
#include <vantor/utils/XMLChSort.hpp>
#include <vantor/utils/XPath2NSUtils.hpp>
#include <vantor/utils/XPath2Utils.hpp>
#include <vantor/utils/XStr.hpp>

#include "support/TestSupport.hpp"

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/framework/XMLBuffer.hpp>

#include <gtest/gtest.h>

#include <string>

// Pins down the edge cases of the string, QName, URI and ordering helpers, above all what null and
// empty input give. Many checks compare pointers rather than text: the memory manager's pool
// returns one address for equal strings, so an equal pointer proves that a result was pooled. Such
// checks hold only when both sides use the same manager. `u16` and `vt::utf8` are used where the
// text itself is compared.
XERCES_CPP_NAMESPACE_USE

namespace {

using vt::u16;

// GoogleTest builds a new fixture for each test, so no pooled string carries over from one test to
// another.
class XPath2UtilsTest : public ::testing::Test {
protected:
  XPath2MemoryManagerImpl mm;
};

TEST_F(XPath2UtilsTest, ConcatenationTreatsNullAsEmptyAndPools) {
  const XMLCh* x = mm.getPooledString(u"x");
  EXPECT_EQ(XPath2Utils::concatStrings(nullptr, u"x", &mm), x);
  // An empty operand leaves "x", and the result is the pooled pointer, not a fresh copy.
  EXPECT_EQ(XPath2Utils::concatStrings(u"x", u"", &mm), x);
  EXPECT_EQ(u16(XPath2Utils::concatStrings(u"a", u'b', &mm)), u"ab");
  EXPECT_EQ(u16(XPath2Utils::concatStrings(u"a", nullptr, u"c", &mm)), u"ac");
  EXPECT_EQ(XPath2Utils::asStr(u'x', &mm), x);
}

TEST_F(XPath2UtilsTest, SubstringsAndDeletion) {
  EXPECT_EQ(u16(XPath2Utils::subString(u"abcdef", 2, 3, &mm)), u"cde");
  EXPECT_EQ(vt::errorReason([&] { XPath2Utils::subString(nullptr, 0, 1, &mm); }),
            "Cannot take substring of null string");
  // Calls again to read the operation stored in the exception; the check above has already
  // required the error's reason.
  try {
    XPath2Utils::subString(nullptr, 0, 1, &mm);
  } catch (const MiscException& e) {
    EXPECT_EQ(vt::utf8(e.getOperation()), "XPath2Utils:subString");
  }
  EXPECT_EQ(u16(XPath2Utils::deleteData(u"abcdef", 1, 2, &mm)), u"adef");
  // A count past the end is cut to what is there: from offset 4 only "ef" goes, though 10 units
  // were asked for.
  EXPECT_EQ(u16(XPath2Utils::deleteData(u"abcdef", 4, 10, &mm)), u"abcd");
  // Null stays null here, whereas the case and line-end helpers turn it into an empty string.
  EXPECT_EQ(XPath2Utils::deleteData(nullptr, 0, 1, &mm), nullptr);
}

TEST_F(XPath2UtilsTest, CaseAndWhitespace) {
  EXPECT_EQ(u16(XPath2Utils::toUpper(u"MiXeD", &mm)), u"MIXED");
  EXPECT_EQ(u16(XPath2Utils::toLower(u"MiXeD", &mm)), u"mixed");
  EXPECT_EQ(u16(XPath2Utils::toCollapsedWS(u"  a \t b\n ", &mm)), u"a b");
  EXPECT_EQ(u16(XPath2Utils::toUpper(nullptr, &mm)), u"");
}

TEST_F(XPath2UtilsTest, NormalizeEOL) {
  EXPECT_EQ(u16(XPath2Utils::normalizeEOL(u"a\r\nb\rc", &mm)), u"a\nb\nc");
  // The first CR stands alone, the second pairs with the LF after it, and the last LF stays: three
  // line ends from four characters.
  EXPECT_EQ(u16(XPath2Utils::normalizeEOL(u"\r\r\n\n", &mm)), u"\n\n\n");
  EXPECT_EQ(u16(XPath2Utils::normalizeEOL(nullptr, &mm)), u"");
}

TEST_F(XPath2UtilsTest, GetValSplitsOnXmlWhitespace) {
  const XPath2Utils::StringVector runs = XPath2Utils::getVal(u"  a\tb  ", &mm);
  // The size must hold before the elements are indexed.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], mm.getPooledString(u"a"));
  EXPECT_EQ(runs[1], mm.getPooledString(u"b"));
  EXPECT_TRUE(XPath2Utils::getVal(u"", &mm).empty());
  EXPECT_TRUE(XPath2Utils::getVal(nullptr, &mm).empty());

  EXPECT_TRUE(XPath2Utils::containsString(runs, u"b"));
  EXPECT_FALSE(XPath2Utils::containsString(runs, u"c"));
  XPath2Utils::StringVector withNull{VantorAllocator<const XMLCh*>(&mm)};
  withNull.push_back(nullptr);
  // A null entry counts as the empty string in the search.
  EXPECT_TRUE(XPath2Utils::containsString(withNull, u""));
}

TEST_F(XPath2UtilsTest, NumToBuf) {
  XMLBuffer buffer;
  for (unsigned int n : {0u, 7u, 4294967295u}) {
    // Appends without clearing the buffer, which is why the three numbers end up in one string.
    // The last is the largest 32-bit unsigned value.
    XPath2Utils::numToBuf(n, buffer);
    buffer.append(u',');
  }
  EXPECT_EQ(u16(buffer.getRawBuffer()), u"0,7,4294967295,");
}

TEST_F(XPath2UtilsTest, EscapeURI) {
  struct Case {
    const char16_t* text;
    bool escapeReserved;
    const char16_t* escaped;
  };
  // The flag decides only about reserved characters: "/" becomes %2F with it and stays without it,
  // while a space is escaped both times. In the last row U+00E9 becomes %E9, its code point, not
  // the two UTF-8 bytes %C3%A9.
  const Case cases[] = {
    {u"a b/c", true, u"a%20b%2Fc"},
    {u"a b/c", false, u"a%20b/c"},
    {u"!#%'()*-._~", true, u"!#%'()*-._~"},
    {u"$&+,/:;=?@[]", false, u"$&+,/:;=?@[]"},
    {u"$&+,/:;=?@[]", true, u"%24%26%2B%2C%2F%3A%3B%3D%3F%40%5B%5D"},
    {u"\"<>\\^`{|}\u00e9", false, u"%22%3C%3E%5C%5E%60%7B%7C%7D%E9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(vt::utf8(c.text));
    EXPECT_EQ(u16(XPath2Utils::escapeURI(c.text, c.escapeReserved, &mm)), c.escaped);
  }
  // Empty input gives null, not an empty string, so callers must be ready for it.
  EXPECT_EQ(XPath2Utils::escapeURI(u"", true, &mm), nullptr);
  EXPECT_EQ(XPath2Utils::escapeURI(nullptr, true, &mm), nullptr);
}

TEST_F(XPath2UtilsTest, IsValidURI) {
  EXPECT_TRUE(XPath2Utils::isValidURI(u"a b", &mm));
  EXPECT_TRUE(XPath2Utils::isValidURI(u"http://example.org/x?y#z", &mm));
  // The rejected forms are a bracket left open, a second "#" and a "%" without two hex digits.
  EXPECT_FALSE(XPath2Utils::isValidURI(u"http://[::1", &mm));
  EXPECT_FALSE(XPath2Utils::isValidURI(u"a#b#c", &mm));
  EXPECT_FALSE(XPath2Utils::isValidURI(u"%zz", &mm));
}

TEST(XPath2NSUtils, QNameParts) {
  XPath2MemoryManagerImpl mm;
  EXPECT_EQ(u16(XPath2NSUtils::getLocalName(u"p:q")), u"q");
  EXPECT_EQ(XPath2NSUtils::getPrefix(u"p:q", &mm), mm.getPooledString(u"p"));
  EXPECT_EQ(u16(XPath2NSUtils::getPrefix(u"q", &mm)), u"");
  EXPECT_EQ(u16(XPath2NSUtils::getPrefix(nullptr, &mm)), u"");
  EXPECT_EQ(XPath2NSUtils::getLocalName(nullptr), nullptr);
  const XMLCh* local = u"local";
  // Without a prefix the argument itself comes back, neither copied nor pooled, so it lives only
  // as long as the caller's string.
  EXPECT_EQ(XPath2NSUtils::qualifyName(nullptr, local, &mm), local);
  EXPECT_EQ(XPath2NSUtils::qualifyName(u"p", local, &mm), mm.getPooledString(u"p:local"));
}

TEST(XPath2NSUtils, ParentOfAttributeIsItsOwner) {
  DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(u"Core");
  DOMDocument* doc = impl->createDocument(nullptr, u"root", nullptr);
  DOMElement* root = doc->getDocumentElement();
  root->setAttribute(u"a", u"1");
  DOMElement* child = doc->createElement(u"c");
  root->appendChild(child);
  // In the DOM an attribute has no parent node, so the helper has to answer with the owner
  // element.
  EXPECT_EQ(XPath2NSUtils::getParent(root->getAttributeNode(u"a")), root);
  EXPECT_EQ(XPath2NSUtils::getParent(child), root);
  // Frees the whole tree; `root` and `child` are invalid afterwards.
  doc->release();
}

TEST(StringConverters, RoundTripAndNull) {
  EXPECT_EQ(std::string(UTF8Str(u"").str()), "");
  EXPECT_EQ(std::string(UTF8Str(nullptr).str()), "");
  EXPECT_EQ(u16(XStr(nullptr).str()), u"");
  // U+1F600 takes a surrogate pair in UTF-16 and four bytes in UTF-8, so both directions are
  // tested beyond the 16-bit range.
  EXPECT_EQ(u16(XStr("gr\xc3\xbc\xc3\x9f \xf0\x9f\x98\x80").str()), u"gr\u00fc\u00df \U0001F600");
  EXPECT_EQ(std::string(UTF8Str(u"gr\u00fc\u00df \U0001F600").str()), "gr\xc3\xbc\xc3\x9f \xf0\x9f\x98\x80");

  XPath2MemoryManagerImpl mm;
  XStr inArena("abc", &mm);
  // After adopt the buffer belongs to the caller, who returns it to the manager that allocated it.
  XMLCh* taken = inArena.adopt();
  EXPECT_EQ(u16(taken), u"abc");
  mm.deallocate(taken);
}

TEST(StringOrders, CodeUnitOrderAndPairs) {
  XMLChSort less;
  EXPECT_TRUE(less(u"a", u"b"));
  EXPECT_FALSE(less(u"b", u"a"));
  EXPECT_TRUE(less(nullptr, u"a"));
  // Null and empty are equal in this order, so neither is less than the other.
  EXPECT_FALSE(less(nullptr, u""));
  // Plain code unit order: "Z" is 0x5A and "a" is 0x61.
  EXPECT_TRUE(less(u"Z", u"a"));

  QNameSort pairLess;
  using P = std::pair<const XMLCh*, const XMLCh*>;
  // The first parts decide, since "z" against "a" alone would give the opposite answer.
  EXPECT_TRUE(pairLess(P(u"a", u"z"), P(u"b", u"a")));
  EXPECT_TRUE(pairLess(P(nullptr, u"a"), P(u"", u"b")));
  // Equal pairs are not less, as a strict ordering for sorted containers requires.
  EXPECT_FALSE(pairLess(P(u"", u"b"), P(nullptr, u"b")));
}

}  // namespace
