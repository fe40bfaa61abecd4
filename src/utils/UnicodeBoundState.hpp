// Boundary state of one Unicode transformation: grapheme, word and sentence analysis, and the pending
// buffer holding characters whose marks wait for characters not yet seen.
#pragma once

#include "UnicodeTables.hpp"

#include <cstddef>
#include <cstdint>

/// Where the engine writes code points: the first `size` go to `buffer`, the rest are only counted, so
/// the caller can retry with a buffer of `count` entries.
struct CodePointSink {
  int32_t* buffer;
  std::ptrdiff_t size;
  std::ptrdiff_t count;

  void put(int32_t codepoint) {
    if (count < size) buffer[count] = codepoint;
    ++count;
  }
};

/// A per-character filter: a zero answer drops the character.
typedef int (*unicodeproc_filter)(int32_t codepoint);

/// Word boundaries follow the word rules of UAX #29 (Unicode 5.1) and sentence boundaries its sentence
/// rules, both computed incrementally. A position that depends on characters not yet seen gets a
/// tentative mark, which a later character cancels or confirms; characters from the first tentative
/// mark on stay pending until then. The end of the text confirms every tentative mark.
class UnicodeBoundState {
public:
  UnicodeBoundState() = default;
  ~UnicodeBoundState();
  UnicodeBoundState(const UnicodeBoundState&) = delete;
  UnicodeBoundState& operator=(const UnicodeBoundState&) = delete;

  /// Back to the start of a text (the filter stays); frees a grown pending buffer.
  void reset();

  unicodeproc_filter filter() const { return filter_; }
  void setFilter(unicodeproc_filter filter) { filter_ = filter; }

  /// Writes the grapheme-cluster mark (U+FFFF) when a cluster starts at `codepoint`.
  void markGrapheme(int32_t codepoint, CodePointSink& out);
  /// Runs the word (`wordMarks`) and sentence (`sentenceMarks`) analysis for the next character and writes
  /// every character whose marks are decided. Returns 0, or -1 when the pending buffer cannot grow.
  int push(int32_t codepoint, bool wordMarks, bool sentenceMarks, CodePointSink& out);
  /// The end of the text: writes the pending characters and the final marks, then resets.
  void flush(bool wordMarks, bool sentenceMarks, CodePointSink& out);

  static constexpr std::ptrdiff_t INLINE_PENDING = 512;

private:
  enum : uint8_t { WORD_MARK_BIT = 1, SENTENCE_MARK_BIT = 2 };
  enum : uint8_t { AT_START = 0xFF };
  /// Where the text stands after a sentence terminator (STerm or ATerm): followed by Close*, or Sp*.
  enum Span : uint8_t { NO_SPAN, SPAN_CLOSE, SPAN_SPACE };
  struct Entry {
    int32_t codepoint;
    uint8_t marks;
  };

  bool wordStep(WordBreakClass next, std::ptrdiff_t at);
  bool sentenceStep(SentenceBreakClass next, std::ptrdiff_t at);
  bool sentenceAfterTerminator(SentenceBreakClass next, std::ptrdiff_t at);
  void advanceSentence(SentenceBreakClass next);
  bool grow();
  static void write(const Entry& entry, CodePointSink& out);
  void release(std::ptrdiff_t end, CodePointSink& out);

  // Everything a new text starts afresh with.
  struct Cursor {
    int32_t lastGrapheme = -1;
    int32_t graphemeState = 0;  // utf8proc's

    uint8_t wordLast = AT_START;           // class of the last character, Extend and Format absorbed
    WordBreakClass wordNeeded = WB_OTHER;  // the class that cancels the tentative word mark
    std::ptrdiff_t wordTentative = -1;     // pending entry with the tentative word mark

    uint8_t sentenceLast = AT_START;
    uint8_t sentenceBeforeLast = AT_START;
    Span span = NO_SPAN;
    bool spanAfterATerm = false;
    std::ptrdiff_t sentenceTentative = -1;  // an ATerm's break that a later lower-case letter cancels
  };

  unicodeproc_filter filter_ = nullptr;
  Cursor cursor_;
  Entry inline_[INLINE_PENDING];
  Entry* pending_ = inline_;
  std::ptrdiff_t capacity_ = INLINE_PENDING;
  std::ptrdiff_t count_ = 0;
};
