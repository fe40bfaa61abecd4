// UTF-16 front end of the Unicode engine: decoding and encoding of code points, and the engine's passes
// with UTF16 added to the options. Lengths count 16-bit units.
#pragma once

#include "UnicodeEngine.hpp"

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <cstdint>

// The decoding and encoding functions are inline: the engine calls them once per character.

inline bool utf16IsHighSurrogate(int32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

inline bool utf16IsLowSurrogate(int32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

/// Decodes one code point from at most `length` units (a negative length: the text is terminated).
/// Returns the units read (1, or 2 for a surrogate pair), 0 when `length` is 0, or
/// UNICODE_ERROR_INVALIDUTF for an unpaired high or low surrogate.
inline std::ptrdiff_t utf16proc_iterate(const XMLCh* text, std::ptrdiff_t length, int32_t* codepoint) {
  *codepoint = -1;
  if (length == 0) return 0;
  const int32_t first = text[0];
  if (utf16IsLowSurrogate(first)) return UNICODE_ERROR_INVALIDUTF;
  if (!utf16IsHighSurrogate(first)) {
    *codepoint = first;
    return 1;
  }
  if (length == 1 || !utf16IsLowSurrogate(text[1])) return UNICODE_ERROR_INVALIDUTF;
  *codepoint = 0x10000 + ((first - 0xD800) << 10) + (text[1] - 0xDC00);
  return 2;
}

/// Writes `codepoint` as one unit or, above U+FFFF, a surrogate pair; returns the units written (0 for a
/// negative value). The marks U+FFFF and U+FFFE are written as themselves.
inline std::ptrdiff_t utf16proc_encode_char(int32_t codepoint, XMLCh* out) {
  if (codepoint < 0) return 0;
  if (codepoint <= 0xFFFF) {
    out[0] = static_cast<XMLCh>(codepoint);
    return 1;
  }
  out[0] = static_cast<XMLCh>(0xD800 + ((codepoint - 0x10000) >> 10));
  out[1] = static_cast<XMLCh>(0xDC00 + ((codepoint - 0x10000) & 0x3FF));
  return 2;
}

std::ptrdiff_t utf16proc_decompose(const XMLCh* text, std::ptrdiff_t length, int32_t* buffer, std::ptrdiff_t bufsize,
                                   int options);
std::ptrdiff_t utf16proc_decompose_char(int32_t codepoint, int32_t* buffer, std::ptrdiff_t bufsize, int options,
                                        UnicodeBoundState* state);
std::ptrdiff_t utf16proc_reencode(int32_t* buffer, std::ptrdiff_t length, int options);

/// Transforms `text` into a new null-terminated string allocated with malloc (the caller frees it with
/// free) stored in `*result`; returns its length in units, or a negative error with `*result` null.
std::ptrdiff_t utf16proc_map(const XMLCh* text, std::ptrdiff_t length, XMLCh** result, int options);

/// The normalisation forms of a null-terminated text, as malloc'd strings (free them); null on error.
XMLCh* utf16proc_NFD(const XMLCh* text);
XMLCh* utf16proc_NFC(const XMLCh* text);
XMLCh* utf16proc_NFKD(const XMLCh* text);
XMLCh* utf16proc_NFKC(const XMLCh* text);
