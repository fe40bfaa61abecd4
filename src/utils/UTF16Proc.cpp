// UTF-16 front end of the Unicode engine.
#include "UTF16Proc.hpp"

#include <vantor/utils/UnicodeTransformer.hpp>

#include <cstdlib>
#include <cstring>

namespace {

// Drops the error code: utf16proc_map sets the result to null before any work, so null means
// failure, while an empty text gives an allocated empty string. The length 0 is ignored because
// every caller here sets NULLTERM.
XMLCh* normalized(const XMLCh* text, int options) {
  XMLCh* result = nullptr;
  utf16proc_map(text, 0, &result, options);
  return result;
}

}  // namespace

std::ptrdiff_t utf16proc_decompose(const XMLCh* text, std::ptrdiff_t length, int32_t* buffer, std::ptrdiff_t bufsize,
                                   int options) {
  // The text travels on as an untyped pointer, so this bit alone makes the engine read 16-bit
  // units instead of UTF-8 bytes.
  return unicodeproc_decompose_with_filter(text, length, buffer, bufsize, options | UnicodeTransformer::UTF16, nullptr);
}

// With boundary options, characters can stay pending in `state` between calls, so a text's last
// call must be followed by unicodeproc_flush.
std::ptrdiff_t utf16proc_decompose_char(int32_t codepoint, int32_t* buffer, std::ptrdiff_t bufsize, int options,
                                        UnicodeBoundState* state) {
  return unicodeproc_decompose_char(codepoint, buffer, bufsize, options | UnicodeTransformer::UTF16, state);
}

std::ptrdiff_t utf16proc_reencode(int32_t* buffer, std::ptrdiff_t length, int options) {
  return unicodeproc_reencode(buffer, length, options | UnicodeTransformer::UTF16);
}

std::ptrdiff_t utf16proc_map(const XMLCh* text, std::ptrdiff_t length, XMLCh** result, int options) {
  *result = nullptr;
  // With no buffer, this pass only counts the code points; the second pass repeats it with the
  // same options and therefore fits.
  const std::ptrdiff_t count = utf16proc_decompose(text, length, nullptr, 0, options);
  if (count < 0) return count;
  // One entry more than the code points: room for the terminator even when every one takes two units.
  auto* buffer = static_cast<int32_t*>(std::malloc(static_cast<std::size_t>(count + 1) * sizeof(int32_t)));
  if (buffer == nullptr) return UNICODE_ERROR_NOMEM;
  const std::ptrdiff_t written = utf16proc_decompose(text, length, buffer, count, options);
  const std::ptrdiff_t units = written < 0 ? written : utf16proc_reencode(buffer, written, options);
  if (units < 0) {
    std::free(buffer);
    return units;
  }
  const XMLCh terminator = 0;
  // For the single code point U+1D11E the buffer has 8 bytes; its two units fill bytes 0 to 3 and
  // the terminator goes to byte 4.
  std::memcpy(reinterpret_cast<char*>(buffer) + units * sizeof(XMLCh), &terminator, sizeof(XMLCh));
  *result = reinterpret_cast<XMLCh*>(buffer);
  return units;
}

XMLCh* utf16proc_NFD(const XMLCh* text) {
  return normalized(text, UnicodeTransformer::NULLTERM | UnicodeTransformer::STABLE | UnicodeTransformer::DECOMPOSE);
}

// COMPOSE acts in both passes: characters are first decomposed and their marks ordered, then
// utf16proc_reencode joins them, so U+0065 U+0301 becomes U+00E9.
XMLCh* utf16proc_NFC(const XMLCh* text) {
  return normalized(text, UnicodeTransformer::NULLTERM | UnicodeTransformer::STABLE | UnicodeTransformer::COMPOSE);
}

XMLCh* utf16proc_NFKD(const XMLCh* text) {
  return normalized(text, UnicodeTransformer::NULLTERM | UnicodeTransformer::STABLE | UnicodeTransformer::DECOMPOSE |
                              UnicodeTransformer::COMPAT);
}

XMLCh* utf16proc_NFKC(const XMLCh* text) {
  return normalized(text, UnicodeTransformer::NULLTERM | UnicodeTransformer::STABLE | UnicodeTransformer::COMPOSE |
                              UnicodeTransformer::COMPAT);
}
