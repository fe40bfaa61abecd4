// Word and sentence boundaries by the rules of UAX #29 (Unicode 5.1) over the generated break classes,
// and grapheme clusters by utf8proc's rules.
#include "UnicodeBoundState.hpp"

#include "UnicodeEngine.hpp"

#include <vantor/utils/UnicodeTransformer.hpp>

#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t WORD_MARK = UnicodeTransformer::WORD_MARK;
constexpr int32_t SENTENCE_MARK = UnicodeTransformer::SENTENCE_MARK;
// The pending buffer grows while this many entries are still free, so one push never runs out.
constexpr std::ptrdiff_t GROWTH_MARGIN = 8;

enum class Decision { KEEP_TOGETHER, BREAK, TENTATIVE };

bool isWordLineBreak(uint8_t c) {
  return c == WB_CR || c == WB_LF || c == WB_NEWLINE;
}

bool isParagraphSeparator(uint8_t c) {
  return c == SB_SEP || c == SB_CR || c == SB_LF;
}

bool isTerminator(uint8_t c) {
  return c == SB_ATERM || c == SB_STERM;
}

// Ends the search of "ATerm Close* Sp* × (¬(OLetter | Upper | Lower | Sep | CR | LF | STerm | ATerm))* Lower"
// for its lower-case letter.
bool endsLowerSearch(uint8_t c) {
  return c == SB_OLETTER || c == SB_UPPER || isParagraphSeparator(c) || isTerminator(c);
}

// The word rule between the last character (Extend and Format absorbed) and the next one.
Decision wordRule(uint8_t last, WordBreakClass next) {
  if (last == WB_CR && next == WB_LF) return Decision::KEEP_TOGETHER;          // WB3
  if (isWordLineBreak(last) || isWordLineBreak(next)) return Decision::BREAK;  // WB3a, WB3b
  const bool letter = last == WB_ALETTER;
  const bool number = last == WB_NUMERIC;
  if ((letter || number) && (next == WB_ALETTER || next == WB_NUMERIC)) {
    return Decision::KEEP_TOGETHER;  // WB5, WB8 to WB10
  }
  if (letter && (next == WB_MIDLETTER || next == WB_MIDNUMLET)) return Decision::TENTATIVE;  // WB6
  if (number && (next == WB_MIDNUM || next == WB_MIDNUMLET)) return Decision::TENTATIVE;     // WB12
  if (last == WB_KATAKANA && next == WB_KATAKANA) return Decision::KEEP_TOGETHER;            // WB13
  if (next == WB_EXTENDNUMLET && (letter || number || last == WB_KATAKANA || last == WB_EXTENDNUMLET)) {
    return Decision::KEEP_TOGETHER;  // WB13a
  }
  if (last == WB_EXTENDNUMLET && (next == WB_ALETTER || next == WB_NUMERIC || next == WB_KATAKANA)) {
    return Decision::KEEP_TOGETHER;  // WB13b
  }
  return Decision::BREAK;  // WB14
}

}  // namespace

UnicodeBoundState::~UnicodeBoundState() {
  if (pending_ != inline_) std::free(pending_);
}

void UnicodeBoundState::reset() {
  if (pending_ != inline_) std::free(pending_);
  pending_ = inline_;
  capacity_ = INLINE_PENDING;
  count_ = 0;
  cursor_ = Cursor();
}

void UnicodeBoundState::markGrapheme(int32_t codepoint, CodePointSink& out) {
  if (cursor_.lastGrapheme < 0 ||
      utf8proc_grapheme_break_stateful(cursor_.lastGrapheme, codepoint, &cursor_.graphemeState)) {
    out.put(WORD_MARK);
  }
  cursor_.lastGrapheme = codepoint;
}

int UnicodeBoundState::push(int32_t codepoint, bool wordMarks, bool sentenceMarks, CodePointSink& out) {
  const std::ptrdiff_t at = count_;
  const UnicodeExtraProperty& property = unicodeExtraProperty(codepoint);
  uint8_t marks = 0;
  if (wordMarks && wordStep(property.wordBreak, at)) marks |= WORD_MARK_BIT;
  if (sentenceMarks && sentenceStep(property.sentenceBreak, at)) marks |= SENTENCE_MARK_BIT;
  const Entry entry{codepoint, marks};
  if (at == 0 && cursor_.wordTentative < 0 && cursor_.sentenceTentative < 0) {
    write(entry, out);  // nothing waits: the usual case
    return 0;
  }
  if (count_ + GROWTH_MARGIN >= capacity_ && !grow()) return UNICODE_ERROR_NOMEM;
  pending_[count_++] = entry;

  std::ptrdiff_t decided = count_;
  if (cursor_.wordTentative >= 0) decided = std::min(decided, cursor_.wordTentative);
  if (cursor_.sentenceTentative >= 0) decided = std::min(decided, cursor_.sentenceTentative);
  release(decided, out);
  return 0;
}

void UnicodeBoundState::flush(bool wordMarks, bool sentenceMarks, CodePointSink& out) {
  release(count_, out);                       // the end of the text confirms the tentative marks (WB14, SB11)
  if (wordMarks) out.put(WORD_MARK);          // WB2
  if (sentenceMarks) out.put(SENTENCE_MARK);  // SB2
  reset();
}

bool UnicodeBoundState::wordStep(WordBreakClass next, std::ptrdiff_t at) {
  Cursor& c = cursor_;
  if (c.wordLast == AT_START) {
    c.wordLast = next;
    return true;  // WB1
  }
  if ((next == WB_EXTEND || next == WB_FORMAT) && !isWordLineBreak(c.wordLast)) return false;  // WB4
  const uint8_t last = c.wordLast;
  c.wordLast = next;
  if (c.wordTentative >= 0) {
    const std::ptrdiff_t tentative = c.wordTentative;
    c.wordTentative = -1;
    if (next != c.wordNeeded) return true;        // the middle character stands alone (WB14)
    pending_[tentative].marks &= ~WORD_MARK_BIT;  // WB6 and WB7, WB11 and WB12
    return false;
  }
  const Decision decision = wordRule(last, next);
  if (decision == Decision::TENTATIVE) {
    c.wordTentative = at;
    c.wordNeeded = last == WB_ALETTER ? WB_ALETTER : WB_NUMERIC;
  }
  return decision != Decision::KEEP_TOGETHER;
}

bool UnicodeBoundState::sentenceStep(SentenceBreakClass next, std::ptrdiff_t at) {
  Cursor& c = cursor_;
  const uint8_t last = c.sentenceLast;
  if (last == AT_START) {
    advanceSentence(next);
    return true;  // SB1
  }
  if (last == SB_CR && next == SB_LF) {
    advanceSentence(next);
    return false;  // SB3
  }
  if (isParagraphSeparator(last)) {
    advanceSentence(next);
    return true;  // SB4
  }
  if (next == SB_EXTEND || next == SB_FORMAT) return false;  // SB5
  if (c.sentenceTentative >= 0) {
    if (next == SB_LOWER) {
      pending_[c.sentenceTentative].marks &= ~SENTENCE_MARK_BIT;  // SB8
      c.sentenceTentative = -1;
    } else if (endsLowerSearch(next)) {
      c.sentenceTentative = -1;  // the break of SB11 stands
    }
    advanceSentence(next);
    return false;  // SB12
  }
  if (c.span != NO_SPAN) return sentenceAfterTerminator(next, at);
  advanceSentence(next);
  return false;  // SB12
}

// The last character is a terminator, or one followed by Close* Sp*.
bool UnicodeBoundState::sentenceAfterTerminator(SentenceBreakClass next, std::ptrdiff_t at) {
  Cursor& c = cursor_;
  if ((next == SB_CLOSE && c.span == SPAN_CLOSE) || next == SB_SP) {
    c.sentenceBeforeLast = c.sentenceLast;
    c.sentenceLast = next;
    if (next == SB_SP) c.span = SPAN_SPACE;
    return false;  // SB9, SB10
  }
  if (isParagraphSeparator(next)) {
    advanceSentence(next);
    return false;  // SB9, SB10; SB4 breaks after it
  }
  const bool afterATerm = c.sentenceLast == SB_ATERM;
  const bool afterUpperATerm = afterATerm && c.sentenceBeforeLast == SB_UPPER;
  const bool lowerMayFollow = c.spanAfterATerm;
  advanceSentence(next);
  if (afterATerm && next == SB_NUMERIC) return false;                      // SB6
  if (afterUpperATerm && next == SB_UPPER) return false;                   // SB7
  if (lowerMayFollow && next == SB_LOWER) return false;                    // SB8
  if (next == SB_SCONTINUE || isTerminator(next)) return false;            // SB8a
  if (lowerMayFollow && !endsLowerSearch(next)) c.sentenceTentative = at;  // SB8 waits for a lower-case letter
  return true;                                                             // SB11
}

void UnicodeBoundState::advanceSentence(SentenceBreakClass next) {
  Cursor& c = cursor_;
  c.sentenceBeforeLast = c.sentenceLast;
  c.sentenceLast = next;
  c.span = isTerminator(next) ? SPAN_CLOSE : NO_SPAN;
  c.spanAfterATerm = next == SB_ATERM;
}

bool UnicodeBoundState::grow() {
  const std::ptrdiff_t capacity = capacity_ * 2;
  const std::size_t bytes = static_cast<std::size_t>(capacity) * sizeof(Entry);
  void* grown = pending_ == inline_ ? std::malloc(bytes) : std::realloc(pending_, bytes);
  if (grown == nullptr) return false;
  if (pending_ == inline_) std::memcpy(grown, inline_, static_cast<std::size_t>(count_) * sizeof(Entry));
  pending_ = static_cast<Entry*>(grown);
  capacity_ = capacity;
  return true;
}

void UnicodeBoundState::write(const Entry& entry, CodePointSink& out) {
  if (entry.marks & WORD_MARK_BIT) out.put(WORD_MARK);
  if (entry.marks & SENTENCE_MARK_BIT) out.put(SENTENCE_MARK);
  out.put(entry.codepoint);
}

void UnicodeBoundState::release(std::ptrdiff_t end, CodePointSink& out) {
  if (end == 0) return;
  for (std::ptrdiff_t i = 0; i < end; ++i) write(pending_[i], out);
  count_ -= end;
  if (count_ > 0) std::memmove(pending_, pending_ + end, static_cast<std::size_t>(count_) * sizeof(Entry));
  if (cursor_.wordTentative >= 0) cursor_.wordTentative -= end;
  if (cursor_.sentenceTentative >= 0) cursor_.sentenceTentative -= end;
}
