// Character data utf8proc lacks (break classes of Unicode 5.1, the Diacritic property, full case
// mappings), looked up through the two-stage table in generated/UnicodeTables.cpp.
#pragma once

#include <cstdint>

enum WordBreakClass : uint8_t {
  WB_OTHER,
  WB_CR,
  WB_LF,
  WB_NEWLINE,
  WB_KATAKANA,
  WB_ALETTER,
  WB_MIDLETTER,
  WB_MIDNUM,
  WB_MIDNUMLET,
  WB_NUMERIC,
  WB_EXTENDNUMLET,
  WB_FORMAT,
  WB_EXTEND
};

enum SentenceBreakClass : uint8_t {
  SB_OTHER,
  SB_CR,
  SB_LF,
  SB_SEP,
  SB_SP,
  SB_LOWER,
  SB_UPPER,
  SB_OLETTER,
  SB_NUMERIC,
  SB_ATERM,
  SB_STERM,
  SB_CLOSE,
  SB_SCONTINUE,
  SB_FORMAT,
  SB_EXTEND
};

/// No full mapping beyond utf8proc's simple one.
constexpr uint16_t UNICODE_NO_MAPPING = 0xFFFF;

struct UnicodeExtraProperty {
  WordBreakClass wordBreak;
  SentenceBreakClass sentenceBreak;
  bool diacritic;
  /// Index into unicodeCaseSequences (a length, then that many code points), or UNICODE_NO_MAPPING.
  uint16_t upper;
  uint16_t lower;
};

extern const UnicodeExtraProperty unicodeExtraProperties[];
extern const uint8_t unicodeExtraStage1[];
extern const uint8_t unicodeExtraStage2[];
extern const int32_t unicodeCaseSequences[];

/// The record of a valid code point (0 to 0x10FFFF).
inline const UnicodeExtraProperty& unicodeExtraProperty(int32_t codepoint) {
  const unsigned block = unicodeExtraStage1[static_cast<uint32_t>(codepoint) >> 8];
  return unicodeExtraProperties[unicodeExtraStage2[(block << 8) | (static_cast<uint32_t>(codepoint) & 0xFF)]];
}
