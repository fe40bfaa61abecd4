// The Unicode codepoint collation.
#include <vantor/context/impl/CodepointCollation.hpp>

namespace {

const XMLCh codepointCollationName[] = u"http://www.w3.org/2005/xpath-functions/collation/codepoint";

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
  // XMLCh is unsigned, so surrogates (D800-DFFF) order below E000-FFFF.
  if (*string1 == *string2) return 0;
  return *string1 < *string2 ? -1 : 1;
}
