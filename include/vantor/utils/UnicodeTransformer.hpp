// Unicode processing of UTF-16 strings: normalisation forms, full case mapping and folding, diacritic
// removal, and the word- and sentence-boundary marks the full-text tokenizer cuts its tokens at.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

class XPath2MemoryManager;

/// Static entry points over the Unicode engine. Every transformation takes a null-terminated UTF-16
/// string and returns a new null-terminated string allocated from `mm` (not pooled; the caller may give
/// it back with `mm->deallocate`). The result is null when `text` is null or is not well-formed UTF-16
/// (an unpaired high or low surrogate), and under `transform` for the option errors listed there.
class UnicodeTransformer {
public:
  /// The option word of `transform`. Bits not listed have no meaning.
  enum Option {
    NULLTERM = 0x1,            ///< input is null-terminated (always so through this class)
    STABLE = 0x2,              ///< accepted; changes nothing
    COMPAT = 0x4,              ///< compatibility decomposition (with COMPOSE or DECOMPOSE)
    COMPOSE = 0x8,             ///< canonical composition (NFC)
    DECOMPOSE = 0x10,          ///< canonical decomposition (NFD)
    IGNORE = 0x20,             ///< drop default-ignorable characters
    REJECTNA = 0x40,           ///< an unassigned code point gives null
    NLF2LS = 0x80,             ///< line breaks become U+2028 (U+000A with NLF2PS)
    NLF2PS = 0x100,            ///< line breaks become U+2029 (U+000A with NLF2LS)
    STRIPCC = 0x200,           ///< drop control characters; TAB and line breaks become spaces
    CASEFOLD = 0x400,          ///< full case folding
    CHARBOUND = 0x800,         ///< U+FFFF before each grapheme cluster
    WORDBOUND = 0x1000,        ///< U+FFFF at each word boundary
    SENTENCEBOUND = 0x2000,    ///< U+FFFE at each sentence boundary
    LUMP = 0x4000,             ///< map look-alike characters to ASCII
    STRIPMARK = 0x8000,        ///< drop marks (only with COMPOSE or DECOMPOSE)
    UPPERCASE = 0x10000,       ///< full uppercase mapping (wins over LOWERCASE)
    LOWERCASE = 0x20000,       ///< full lowercase mapping
    STRIPDIACRITIC = 0x40000,  ///< drop characters with the Diacritic property
    UTF16 = 0x80000            ///< text is UTF-16; always added by this class
  };

  /// The mark inserted at word boundaries (and before grapheme clusters under CHARBOUND).
  static constexpr XMLCh WORD_MARK = 0xFFFF;
  /// The mark inserted at sentence boundaries; after WORD_MARK where both fall at one place.
  static constexpr XMLCh SENTENCE_MARK = 0xFFFE;

  static XMLCh* normalizeC(const XMLCh* text, XPath2MemoryManager* mm);
  static XMLCh* normalizeD(const XMLCh* text, XPath2MemoryManager* mm);
  static XMLCh* normalizeKC(const XMLCh* text, XPath2MemoryManager* mm);
  static XMLCh* normalizeKD(const XMLCh* text, XPath2MemoryManager* mm);
  static XMLCh* caseFold(const XMLCh* text, XPath2MemoryManager* mm);
  static XMLCh* lowerCase(const XMLCh* text, XPath2MemoryManager* mm);
  static XMLCh* upperCase(const XMLCh* text, XPath2MemoryManager* mm);
  /// Decomposes canonically and drops every character with the Diacritic property, so é gives e but
  /// spacing characters such as ^ and ` are dropped as well.
  static XMLCh* removeDiacritics(const XMLCh* text, XPath2MemoryManager* mm);
  static XMLCh* caseFoldAndRemoveDiacritics(const XMLCh* text, XPath2MemoryManager* mm);
  /// `text` with WORD_MARK at every word boundary, the start and the end included; "" gives one mark.
  static XMLCh* words(const XMLCh* text, XPath2MemoryManager* mm);
  /// `text` with SENTENCE_MARK at every sentence boundary, the start and the end included.
  static XMLCh* sentences(const XMLCh* text, XPath2MemoryManager* mm);
  /// `text` with control characters stripped (STRIPCC), then marked as by `words` and `sentences` at
  /// once: the result always starts and ends with WORD_MARK SENTENCE_MARK.
  static XMLCh* wordsAndSentences(const XMLCh* text, XPath2MemoryManager* mm);
  /// `text` under the caller's `options` (Option bits; NULLTERM and UTF16 are added). Null also for an
  /// invalid combination (COMPOSE with DECOMPOSE, STRIPMARK without either, CHARBOUND with WORDBOUND or
  /// SENTENCEBOUND) and, under REJECTNA, for an unassigned code point.
  static XMLCh* transform(const XMLCh* text, int options, XPath2MemoryManager* mm);

  /// Whether the unit at `p` is a space separator (category Zs).
  static bool isSpaceSeparator(const XMLCh* p);
  /// Whether the character at `p` is punctuation (Pc, Pd, Ps, Pe, Pi, Pf, Po); `length` is set to its
  /// length in units: 2 for a surrogate pair, else 1 (an unpaired surrogate counts as one unit and is
  /// not punctuation). `p` must point into a null-terminated string.
  static bool isPunctuation(const XMLCh* p, int& length);
  /// Whether every character of [begin, end) is a space separator or punctuation; true when empty.
  static bool isSpacesOrPunctuations(const XMLCh* begin, const XMLCh* end);
};
