// The per-character step of the Unicode engine and its two passes. utf8proc supplies the character data
// it has (categories, decompositions, case folding, simple case mappings, composition); our option bits
// are translated into its own where it does the work.
#include "UnicodeEngine.hpp"

#include "UTF16Proc.hpp"
#include "UnicodeTables.hpp"

#include <vantor/utils/UnicodeTransformer.hpp>

#include <utf8proc.h>

#include <cstring>
#include <utility>

namespace {

using UT = UnicodeTransformer;

constexpr int NORMALIZING = UT::COMPOSE | UT::DECOMPOSE;
constexpr int CASE_MAPPING = UT::UPPERCASE | UT::LOWERCASE;
constexpr int BOUNDARIES = UT::WORDBOUND | UT::SENTENCEBOUND;
// Room for what utf8proc makes of one code point (the longest decomposition, of U+FDFA, has 18).
constexpr std::ptrdiff_t MAPPING_ROOM = 32;
constexpr std::ptrdiff_t COUNT_LIMIT = PTRDIFF_MAX / static_cast<std::ptrdiff_t>(sizeof(int32_t)) / 2;

constexpr int32_t HANGUL_S_BASE = 0xAC00;
constexpr int32_t HANGUL_L_BASE = 0x1100;
constexpr int32_t HANGUL_V_BASE = 0x1161;
constexpr int32_t HANGUL_T_BASE = 0x11A7;
constexpr int32_t HANGUL_T_COUNT = 28;
constexpr int32_t HANGUL_N_COUNT = 588;
constexpr int32_t HANGUL_S_COUNT = 11172;

struct Translation {
  int ours;
  int theirs;
};
// utf8proc honours every composition exclusion only under its STABLE option (some supplementary ones,
// such as U+1D15E, are composed without it), so composition always asks for it.
constexpr Translation utf8procBits[] = {
    {UT::COMPAT, UTF8PROC_COMPAT},   {UT::COMPOSE, UTF8PROC_COMPOSE | UTF8PROC_STABLE},
    {UT::NLF2LS, UTF8PROC_NLF2LS},   {UT::NLF2PS, UTF8PROC_NLF2PS},
    {UT::STRIPCC, UTF8PROC_STRIPCC},
};

// utf8proc's options for those of `relevant` set in `options`.
int utf8procOptions(int options, int relevant) {
  int theirs = 0;
  for (const Translation& t : utf8procBits) {
    if (options & relevant & t.ours) theirs |= t.theirs;
  }
  return theirs;
}

bool validOptions(int options) {
  if ((options & UT::COMPOSE) && (options & UT::DECOMPOSE)) return false;
  if ((options & UT::STRIPMARK) && !(options & NORMALIZING)) return false;
  return !((options & UT::CHARBOUND) && (options & BOUNDARIES));
}

bool isMark(utf8proc_propval_t category) {
  return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_MC || category == UTF8PROC_CATEGORY_ME;
}

// Look-alikes that their category does not give.
struct Lump {
  int32_t from;
  int32_t to;
};
constexpr Lump lumps[] = {
    {0x02BC, 0x0027}, {0x02C8, 0x0027}, {0x2018, 0x0027}, {0x2019, 0x0027}, {0x2212, 0x002D}, {0x2044, 0x002F},
    {0x2215, 0x002F}, {0x2236, 0x003A}, {0x2039, 0x003C}, {0x2329, 0x003C}, {0x3008, 0x003C}, {0x203A, 0x003E},
    {0x232A, 0x003E}, {0x3009, 0x003E}, {0x2216, 0x005C}, {0x02C4, 0x005E}, {0x02C6, 0x005E}, {0x2038, 0x005E},
    {0x2303, 0x005E}, {0x02CD, 0x005F}, {0x02CB, 0x0060}, {0x2223, 0x007C}, {0x223C, 0x007E},
};

// The ASCII look-alike of `codepoint`, or -1.
int32_t lumped(int32_t codepoint, utf8proc_propval_t category, int options) {
  if (category == UTF8PROC_CATEGORY_ZS) return 0x0020;
  for (const Lump& lump : lumps) {
    if (lump.from == codepoint) return lump.to;
  }
  if (category == UTF8PROC_CATEGORY_PD) return 0x002D;
  if (category == UTF8PROC_CATEGORY_PC) return 0x005F;
  const bool lineSeparators = category == UTF8PROC_CATEGORY_ZL || category == UTF8PROC_CATEGORY_ZP;
  if (lineSeparators && (options & UT::NLF2LS) && (options & UT::NLF2PS)) return 0x000A;
  return -1;
}

int step(int32_t codepoint, int options, UnicodeBoundState& state, CodePointSink& out);

int feed(const int32_t* codepoints, std::ptrdiff_t length, int options, UnicodeBoundState& state, CodePointSink& out) {
  for (std::ptrdiff_t i = 0; i < length; ++i) {
    const int result = step(codepoints[i], options, state, out);
    if (result < 0) return result;
  }
  return 0;
}

// Feeds what utf8proc makes of `codepoint` under its options `theirs` through the step again. Its
// decompositions come complete rather than one level at a time; over the Unicode 15 data every option
// combination gives the same result either way (only a filter hook sees fewer characters).
int feedFromUtf8proc(int32_t codepoint, int theirs, int options, UnicodeBoundState& state, CodePointSink& out) {
  int32_t mapped[MAPPING_ROOM];
  utf8proc_int32_t boundclass = 0;
  const std::ptrdiff_t length =
      utf8proc_decompose_char(codepoint, mapped, MAPPING_ROOM, static_cast<utf8proc_option_t>(theirs), &boundclass);
  if (length < 0) return static_cast<int>(length);
  if (length > MAPPING_ROOM) return UNICODE_ERROR_OVERFLOW;
  return feed(mapped, length, options, state, out);
}

int feedHangul(int32_t syllable, int options, UnicodeBoundState& state, CodePointSink& out) {
  const int32_t index = syllable - HANGUL_S_BASE;
  const int32_t jamo[3] = {HANGUL_L_BASE + index / HANGUL_N_COUNT,
                           HANGUL_V_BASE + (index % HANGUL_N_COUNT) / HANGUL_T_COUNT,
                           HANGUL_T_BASE + index % HANGUL_T_COUNT};
  return feed(jamo, index % HANGUL_T_COUNT == 0 ? 2 : 3, options, state, out);
}

// The full case mapping (upper case winning), fed through the step without further case mapping.
// Returns 1 when `codepoint` maps to itself.
int feedCaseMapping(int32_t codepoint, int options, UnicodeBoundState& state, CodePointSink& out) {
  const bool upper = (options & UT::UPPERCASE) != 0;
  const int rest = options & ~CASE_MAPPING;
  const UnicodeExtraProperty& extra = unicodeExtraProperty(codepoint);
  const uint16_t full = upper ? extra.upper : extra.lower;
  if (full != UNICODE_NO_MAPPING)
    return feed(&unicodeCaseSequences[full + 1], unicodeCaseSequences[full], rest, state, out);
  const int32_t simple = upper ? utf8proc_toupper(codepoint) : utf8proc_tolower(codepoint);
  return simple == codepoint ? 1 : step(simple, rest, state, out);
}

bool hasDecomposition(const utf8proc_property_t* property, int options) {
  return property->decomp_seqindex != UINT16_MAX && (property->decomp_type == 0 || (options & UT::COMPAT));
}

int step(int32_t codepoint, int options, UnicodeBoundState& state, CodePointSink& out) {
  if ((options & NORMALIZING) && codepoint >= HANGUL_S_BASE && codepoint < HANGUL_S_BASE + HANGUL_S_COUNT) {
    return feedHangul(codepoint, options, state, out);
  }
  if (state.filter() != nullptr && state.filter()(codepoint) == 0) return 0;
  // Only these options read utf8proc's record (each use below is under one of them).
  const bool needsProperty =
      options & (UT::REJECTNA | UT::IGNORE | UT::LUMP | UT::STRIPMARK | UT::CASEFOLD | NORMALIZING);
  const utf8proc_property_t* property = needsProperty ? utf8proc_get_property(codepoint) : nullptr;
  if ((options & UT::REJECTNA) && property->category == UTF8PROC_CATEGORY_CN) return UNICODE_ERROR_NOTASSIGNED;
  if ((options & UT::IGNORE) && property->ignorable) return 0;
  if ((options & UT::STRIPDIACRITIC) && unicodeExtraProperty(codepoint).diacritic) return 0;
  if (options & UT::LUMP) {
    const int32_t replacement = lumped(codepoint, property->category, options);
    if (replacement >= 0) return step(replacement, options & ~UT::LUMP, state, out);
  }
  if ((options & UT::STRIPMARK) && isMark(property->category)) return 0;
  if ((options & UT::CASEFOLD) && property->casefold_seqindex != UINT16_MAX) {
    return feedFromUtf8proc(codepoint, UTF8PROC_CASEFOLD, options, state, out);
  }
  if (options & CASE_MAPPING) {
    const int result = feedCaseMapping(codepoint, options, state, out);
    if (result <= 0) return result;
  }
  if ((options & NORMALIZING) && hasDecomposition(property, options)) {
    const int theirs = UTF8PROC_DECOMPOSE | utf8procOptions(options, UT::COMPAT);
    return feedFromUtf8proc(codepoint, theirs, options, state, out);
  }
  if (options & UT::CHARBOUND) state.markGrapheme(codepoint, out);
  if (!(options & BOUNDARIES)) {
    out.put(codepoint);
    return 0;
  }
  return state.push(codepoint, options & UT::WORDBOUND, options & UT::SENTENCEBOUND, out);
}

// Brings combining marks into canonical order: a mark moves before the marks of higher class.
void orderCanonically(int32_t* buffer, std::ptrdiff_t length) {
  std::ptrdiff_t pos = 0;
  while (pos + 1 < length) {
    const auto first = utf8proc_get_property(buffer[pos])->combining_class;
    const auto second = utf8proc_get_property(buffer[pos + 1])->combining_class;
    if (second == 0 || first <= second) {
      ++pos;
      continue;
    }
    std::swap(buffer[pos], buffer[pos + 1]);
    pos = pos > 0 ? pos - 1 : pos + 1;
  }
}

// Reads the code point at `pos`; returns the units read or a negative error.
std::ptrdiff_t decodeAt(const void* text, std::ptrdiff_t pos, std::ptrdiff_t remaining, bool utf16,
                        int32_t* codepoint) {
  if (utf16) return utf16proc_iterate(static_cast<const XMLCh*>(text) + pos, remaining, codepoint);
  const std::ptrdiff_t length =
      utf8proc_iterate(static_cast<const utf8proc_uint8_t*>(text) + pos, remaining, codepoint);
  return length < 0 ? UNICODE_ERROR_INVALIDUTF : length;
}

// The units of `length` code points, written over the code points themselves: a code point takes at most
// four bytes either way, so no write reaches a code point not yet read.
std::ptrdiff_t encodeInPlace(int32_t* buffer, std::ptrdiff_t length, bool utf16) {
  auto* bytes = reinterpret_cast<unsigned char*>(buffer);
  std::ptrdiff_t written = 0;
  for (std::ptrdiff_t i = 0; i < length; ++i) {
    const int32_t codepoint = buffer[i];
    if (!utf16) {
      written += utf8proc_encode_char(codepoint, bytes + written);
      continue;
    }
    XMLCh units[2];
    const std::ptrdiff_t count = utf16proc_encode_char(codepoint, units);
    for (std::ptrdiff_t u = 0; u < count; ++u) std::memcpy(bytes + (written + u) * 2, &units[u], sizeof(XMLCh));
    written += count;
  }
  return written;
}

}  // namespace

std::ptrdiff_t unicodeproc_decompose_with_filter(const void* text, std::ptrdiff_t length, int32_t* buffer,
                                                 std::ptrdiff_t bufsize, int options, unicodeproc_filter filter) {
  if (!validOptions(options)) return UNICODE_ERROR_INVALIDOPTS;
  UnicodeBoundState state;
  state.setFilter(filter);
  CodePointSink out{buffer, bufsize, 0};
  const bool terminated = (options & UT::NULLTERM) != 0;
  const bool utf16 = (options & UT::UTF16) != 0;
  for (std::ptrdiff_t pos = 0; terminated || pos < length;) {
    int32_t codepoint = 0;
    const std::ptrdiff_t read = decodeAt(text, pos, terminated ? -1 : length - pos, utf16, &codepoint);
    if (read < 0) return read;
    if (terminated && codepoint == 0) break;
    pos += read;
    const int result = step(codepoint, options, state, out);
    if (result < 0) return result;
    if (out.count > COUNT_LIMIT) return UNICODE_ERROR_OVERFLOW;
  }
  state.flush(options & UT::WORDBOUND, options & UT::SENTENCEBOUND, out);
  if ((options & NORMALIZING) && out.count <= bufsize) orderCanonically(buffer, out.count);
  return out.count;
}

std::ptrdiff_t unicodeproc_decompose_char(int32_t codepoint, int32_t* buffer, std::ptrdiff_t bufsize, int options,
                                          UnicodeBoundState* state) {
  if (!utf8proc_codepoint_valid(codepoint)) return UNICODE_ERROR_INVALIDUTF;
  CodePointSink out{buffer, bufsize, 0};
  const int result = step(codepoint, options, *state, out);
  return result < 0 ? result : out.count;
}

void unicodeproc_init_bound_attr(UnicodeBoundState* state) {
  state->reset();
  state->setFilter(nullptr);
}

std::ptrdiff_t unicodeproc_flush(int32_t* buffer, std::ptrdiff_t bufsize, int options, UnicodeBoundState* state) {
  CodePointSink out{buffer, bufsize, 0};
  state->flush(options & UT::WORDBOUND, options & UT::SENTENCEBOUND, out);
  return out.count;
}

std::ptrdiff_t unicodeproc_reencode(int32_t* buffer, std::ptrdiff_t length, int options) {
  const int theirs = utf8procOptions(options, UT::NLF2LS | UT::NLF2PS | UT::STRIPCC | UT::COMPOSE);
  if (theirs != 0) {
    length = utf8proc_normalize_utf32(buffer, length, static_cast<utf8proc_option_t>(theirs));
    if (length < 0) return length;
  }
  return encodeInPlace(buffer, length, (options & UT::UTF16) != 0);
}
