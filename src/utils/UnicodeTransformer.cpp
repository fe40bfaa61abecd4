// UnicodeTransformer: each operation is one run of the Unicode engine over a UTF-16 string, into a
// buffer from the caller's arena.
#include <vantor/utils/UnicodeTransformer.hpp>

#include "UTF16Proc.hpp"

#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/util/XMLString.hpp>

#include <utf8proc.h>

#include <algorithm>
#include <cstring>

// Changes UTF-16 text by normalising it, folding or mapping case, dropping diacritics, or
// inserting word and sentence marks. The string operations differ mainly in the option bits they
// hand to one helper, which decomposes the text into a buffer, re-encodes it there and terminates
// it. The caller receives that buffer and frees it through the manager it passed; null means null
// input or failure. The character tests at the end read the text directly and allocate nothing.
XERCES_CPP_NAMESPACE_USE

namespace {

// Most strings fit at the first try: twice the units, and never less than this.
constexpr std::ptrdiff_t MIN_CODE_POINTS = 1024;

int32_t* allocateCodePoints(XPath2MemoryManager* mm, std::ptrdiff_t entries) {
  return static_cast<int32_t*>(mm->allocate(static_cast<XMLSize_t>(entries) * sizeof(int32_t)));
}

// The code points are re-encoded over themselves, so the result is the code-point buffer. It keeps at
// least one entry more than the code points: room for the terminator even when every code point takes
// two units.
XMLCh* transformUTF16(const XMLCh* text, int options, XPath2MemoryManager* mm) {
  if (text == nullptr) return nullptr;
  const XMLSize_t length = XMLString::stringLen(text);
  // The bound keeps the size arithmetic from overflowing: 2 * units + 1 entries of four bytes stay
  // near half of PTRDIFF_MAX.
  if (length > static_cast<XMLSize_t>(PTRDIFF_MAX / 16)) return nullptr;  // result too long
  const auto units = static_cast<std::ptrdiff_t>(length);
  // For 3 units this picks 1024 entries, for 1000 units 2001.
  std::ptrdiff_t size = std::max(2 * units + 1, MIN_CODE_POINTS);
  int32_t* buffer = allocateCodePoints(mm, size);
  std::ptrdiff_t count = utf16proc_decompose(text, units, buffer, size, options);
  // A count equal to size also forces a retry, because 1024 code points of two units each would
  // fill all 1024 entries and leave no place for the terminator. A negative count is an error and
  // falls through to the cleanup below.
  if (count >= size) {
    mm->deallocate(buffer);
    size = count + 1;
    buffer = allocateCodePoints(mm, size);
    count = utf16proc_decompose(text, units, buffer, size, options);
    // Re-encoding must not read entries that were never written, so a second misfit becomes an
    // error.
    if (count >= size) count = UNICODE_ERROR_OVERFLOW;
  }
  const std::ptrdiff_t written = count < 0 ? count : utf16proc_reencode(buffer, count, options);
  if (written < 0) {
    mm->deallocate(buffer);
    return nullptr;
  }
  const XMLCh terminator = 0;
  // The offset is in bytes: written counts 16-bit units, not four-byte entries.
  std::memcpy(reinterpret_cast<char*>(buffer) + written * sizeof(XMLCh), &terminator, sizeof(XMLCh));
  return reinterpret_cast<XMLCh*>(buffer);
}

}  // namespace

XMLCh* UnicodeTransformer::normalizeC(const XMLCh* text, XPath2MemoryManager* mm) {
  return transformUTF16(text, COMPOSE, mm);
}

XMLCh* UnicodeTransformer::normalizeD(const XMLCh* text, XPath2MemoryManager* mm) {
  return transformUTF16(text, DECOMPOSE, mm);
}

XMLCh* UnicodeTransformer::normalizeKC(const XMLCh* text, XPath2MemoryManager* mm) {
  return transformUTF16(text, COMPOSE | COMPAT, mm);
}

XMLCh* UnicodeTransformer::normalizeKD(const XMLCh* text, XPath2MemoryManager* mm) {
  return transformUTF16(text, DECOMPOSE | COMPAT, mm);
}

XMLCh* UnicodeTransformer::caseFold(const XMLCh* text, XPath2MemoryManager* mm) {
  return transformUTF16(text, CASEFOLD, mm);
}

XMLCh* UnicodeTransformer::lowerCase(const XMLCh* text, XPath2MemoryManager* mm) {
  return transformUTF16(text, LOWERCASE, mm);
}

XMLCh* UnicodeTransformer::upperCase(const XMLCh* text, XPath2MemoryManager* mm) {
  return transformUTF16(text, UPPERCASE, mm);
}

XMLCh* UnicodeTransformer::removeDiacritics(const XMLCh* text, XPath2MemoryManager* mm) {
  return transformUTF16(text, STRIPDIACRITIC | DECOMPOSE, mm);
}

XMLCh* UnicodeTransformer::caseFoldAndRemoveDiacritics(const XMLCh* text, XPath2MemoryManager* mm) {
  return transformUTF16(text, STRIPDIACRITIC | CASEFOLD | DECOMPOSE, mm);
}

XMLCh* UnicodeTransformer::words(const XMLCh* text, XPath2MemoryManager* mm) {
  return transformUTF16(text, WORDBOUND, mm);
}

XMLCh* UnicodeTransformer::sentences(const XMLCh* text, XPath2MemoryManager* mm) {
  return transformUTF16(text, SENTENCEBOUND, mm);
}

// Control characters go in a first run, so the boundaries are computed on the text that remains.
// The intermediate string is released whether or not the second run succeeds.
XMLCh* UnicodeTransformer::wordsAndSentences(const XMLCh* text, XPath2MemoryManager* mm) {
  XMLCh* stripped = transformUTF16(text, STRIPCC, mm);
  if (stripped == nullptr) return nullptr;
  XMLCh* marked = transformUTF16(stripped, WORDBOUND | SENTENCEBOUND, mm);
  mm->deallocate(stripped);
  return marked;
}

XMLCh* UnicodeTransformer::transform(const XMLCh* text, int options, XPath2MemoryManager* mm) {
  return transformUTF16(text, options, mm);
}

// One unit is enough here, since the characters of category Zs all lie in the BMP. Tab and line
// feed are category Cc and give false.
bool UnicodeTransformer::isSpaceSeparator(const XMLCh* p) {
  return utf8proc_category(*p) == UTF8PROC_CATEGORY_ZS;
}

bool UnicodeTransformer::isPunctuation(const XMLCh* p, int& length) {
  int32_t codepoint = 0;
  const std::ptrdiff_t units = utf16proc_iterate(p, -1, &codepoint);
  if (units < 0) {
    length = 1;  // an unpaired surrogate: category Cs
    return false;
  }
  length = static_cast<int>(units);
  const utf8proc_category_t category = utf8proc_category(codepoint);
  // The punctuation categories are consecutive in utf8proc's enumeration, from PC to PO.
  return category >= UTF8PROC_CATEGORY_PC && category <= UTF8PROC_CATEGORY_PO;
}

bool UnicodeTransformer::isSpacesOrPunctuations(const XMLCh* begin, const XMLCh* end) {
  int length = 1;
  for (const XMLCh* p = begin; p < end; p += length) {
    // Reset on each round, because the space test does not set a length and the previous character
    // may have left 2. An empty range gives true.
    length = 1;
    if (!isSpaceSeparator(p) && !isPunctuation(p, length)) return false;
  }
  return true;
}
