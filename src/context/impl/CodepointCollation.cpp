// The Unicode codepoint collation.
#include <vantor/context/impl/CodepointCollation.hpp>

namespace {

const XMLCh codepointCollationName[] = u"http://www.w3.org/2005/xpath-functions/collation/codepoint";

// Where two texts first differ, the code units ordered as the codepoints they belong to: a
// surrogate (of a character above U+FFFF) after U+E000-FFFF, not before.
unsigned int codepointOrder(XMLCh unit) {
  if (unit >= 0xE000) return unit - 0x800u;
  if (unit >= 0xD800) return unit + 0x2000u;
  return unit;
}

// Immutable and stateless: safe to share between threads.
CodepointCollation processCollation;

}  // namespace

CodepointCollation::~CodepointCollation() = default;

const XMLCh* CodepointCollation::getCollationName() const {
  return codepointCollationName;
}

const XMLCh* CodepointCollation::getCodepointCollationName() {
  return codepointCollationName;
}

CodepointCollation* CodepointCollation::getInstance() {
  return &processCollation;
}

int CodepointCollation::compare(const XMLCh* string1, const XMLCh* string2) const {
  if (string1 == string2) return 0;
  if (string1 == nullptr) return *string2 != 0 ? -1 : 0;
  if (string2 == nullptr) return *string1 != 0 ? 1 : 0;
  while (*string1 != 0 && *string1 == *string2) {
    ++string1;
    ++string2;
  }
  if (*string1 == *string2) return 0;
  return codepointOrder(*string1) < codepointOrder(*string2) ? -1 : 1;
}
