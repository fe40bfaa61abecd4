// The code-point transformation engine under UnicodeTransformer: a decomposition pass (mappings, marks)
// into a code-point buffer and an in-place re-encoding pass, over UTF-8 or (with UTF16) UTF-16 text.
#pragma once

#include "UnicodeBoundState.hpp"

#include <cstddef>
#include <cstdint>

// Negative results of the engine, numbered as utf8proc numbers them (utf8proc_errmsg gives their texts).
constexpr int UNICODE_ERROR_NOMEM = -1;
constexpr int UNICODE_ERROR_OVERFLOW = -2;
constexpr int UNICODE_ERROR_INVALIDUTF = -3;
constexpr int UNICODE_ERROR_NOTASSIGNED = -4;
constexpr int UNICODE_ERROR_INVALIDOPTS = -5;

/// The decomposition pass over `length` units of `text` (bytes, or 16-bit units under UTF16; up to the
/// first zero under NULLTERM) with UnicodeTransformer::Option bits. Returns the number of code points
/// produced, of which only the first `bufsize` were written: a larger count asks for a retry with a
/// larger buffer. `filter` may be null.
std::ptrdiff_t unicodeproc_decompose_with_filter(const void* text, std::ptrdiff_t length, int32_t* buffer,
                                                 std::ptrdiff_t bufsize, int options, unicodeproc_filter filter);

/// The per-character step: writes what `codepoint` becomes (with the marks it decides) and returns the
/// number of code points, which may exceed `bufsize` (then only the first `bufsize` were written).
std::ptrdiff_t unicodeproc_decompose_char(int32_t codepoint, int32_t* buffer, std::ptrdiff_t bufsize, int options,
                                          UnicodeBoundState* state);

/// Puts `state` at the start of a text with no filter.
void unicodeproc_init_bound_attr(UnicodeBoundState* state);

/// The end of the text: writes the pending characters and the final word and sentence marks, and resets
/// `state`. Returns the count as unicodeproc_decompose_char does.
std::ptrdiff_t unicodeproc_flush(int32_t* buffer, std::ptrdiff_t bufsize, int options, UnicodeBoundState* state);

/// The re-encoding pass, in place over `length` code points: line-break and control-character options,
/// canonical composition under COMPOSE, then UTF-16 units (UTF16) or UTF-8 bytes. Returns the number of
/// units written; writes no terminator (the caller adds one, its buffer having room for it).
std::ptrdiff_t unicodeproc_reencode(int32_t* buffer, std::ptrdiff_t length, int options);
