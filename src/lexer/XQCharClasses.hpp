// The class byte of each UTF-16 code unit, which is what the scanner's rules match on.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

/// The classes that are not ASCII: ASCII tab, line feed, carriage return and
/// U+0020 to U+007F stand for themselves. The rules of XQLexer.l spell these
/// bytes out, and scripts/gen_lexer_char_classes.py writes them into the table.
namespace XQCharClass {
/// Not an XML character: controls, U+FFFE, U+FFFF and surrogates without their partner.
constexpr unsigned char INVALID = 0x01;
/// A letter of XML 1.0 Appendix B outside ASCII.
constexpr unsigned char NAME_START = 0x80;
/// A digit, combining character or extender of Appendix B outside ASCII.
constexpr unsigned char NAME_CHAR = 0x81;
/// Any other XML character of the Basic Multilingual Plane.
constexpr unsigned char OTHER_CHAR = 0x82;
/// The two halves of a surrogate pair; a lone half is INVALID.
constexpr unsigned char HIGH_SURROGATE = 0x83;
constexpr unsigned char LOW_SURROGATE = 0x84;
}  // namespace XQCharClass

extern const unsigned char xqCharClassPageIndex[256];
extern const unsigned char xqCharClassPages[][256];

/// The class of one code unit on its own; surrogates still need their partner checked.
inline unsigned char xqCharClass(XMLCh c) {
  return xqCharClassPages[xqCharClassPageIndex[c >> 8]][c & 0xFF];
}
