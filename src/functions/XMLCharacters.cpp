// The XML 1.0 character check.
#include "XMLCharacters.hpp"

namespace {

bool isHighSurrogate(XMLCh c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(XMLCh c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

bool isXMLCharacter(XMLCh c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD);
}

}  // namespace

bool hasNonXMLCharacter(const XMLCh* text, XMLSize_t length) {
  for (XMLSize_t i = 0; i < length; ++i) {
    // A surrogate pair counts as one character, so its second half is skipped: D83D DE00 passes. A
    // lone D83D, or one in last place, reaches the check below, which refuses surrogates.
    if (isHighSurrogate(text[i]) && i + 1 < length && isLowSurrogate(text[i + 1])) {
      ++i;
    } else if (!isXMLCharacter(text[i])) {
      return true;
    }
  }
  return false;
}
