// The Unicode engine under UnicodeTransformer: the UTF-16 front end, the UTF-8 path, the filter hook, the
// per-character entry points and the pending buffer of long undecided stretches.
#include "utils/UTF16Proc.hpp"
#include "utils/UnicodeEngine.hpp"

#include <vantor/utils/UnicodeTransformer.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using UT = UnicodeTransformer;

// The whole transformation through utf16proc_map; "<error N>" for an error.
std::u16string mapped(const std::u16string& text, int options) {
  // utf16proc_map allocates the result itself, and the caller releases it with free().
  XMLCh* result = nullptr;
  const std::ptrdiff_t length = utf16proc_map(text.c_str(), static_cast<std::ptrdiff_t>(text.size()), &result, options);
  // Turns a negative code into its digit, -5 into "5"; this works only for codes of one digit.
  if (length < 0) return u"<error " + std::u16string(1, static_cast<char16_t>(u'0' - length)) + u">";
  std::u16string out(result, static_cast<std::size_t>(length));
  std::free(result);
  return out;
}

std::u16string marked(std::u16string text) {
  // Both placeholders are replaced wherever they occur, so an expected text cannot contain a
  // literal | or #.
  for (char16_t& c : text) {
    if (c == u'|') c = UT::WORD_MARK;
    if (c == u'#') c = UT::SENTENCE_MARK;
  }
  return text;
}

TEST(UnicodeEngine, Utf16Iteration) {
  int32_t codepoint = 0;
  EXPECT_EQ(utf16proc_iterate(u"a", 1, &codepoint), 1);
  EXPECT_EQ(codepoint, 'a');
  EXPECT_EQ(utf16proc_iterate(u"\U0010FFFF", 2, &codepoint), 2);
  EXPECT_EQ(codepoint, 0x10FFFF);
  // A negative length sets no limit, so the low surrogate is still read and two units are
  // consumed.
  EXPECT_EQ(utf16proc_iterate(u"\U00010000", -1, &codepoint), 2);
  EXPECT_EQ(codepoint, 0x10000);
  EXPECT_EQ(utf16proc_iterate(u"a", 0, &codepoint), 0);
  EXPECT_EQ(utf16proc_iterate(u"\U00010000", 1, &codepoint), UNICODE_ERROR_INVALIDUTF);  // pair cut by the length
  // The literal is split because "a" is a hex digit and would otherwise become part of the escape.
  // A high surrogate followed by anything but a low one is invalid.
  EXPECT_EQ(utf16proc_iterate(u"\xD800"
                              u"a",
                              2, &codepoint),
            UNICODE_ERROR_INVALIDUTF);
  EXPECT_EQ(utf16proc_iterate(u"\xDC00", 1, &codepoint), UNICODE_ERROR_INVALIDUTF);

  XMLCh units[2] = {0, 0};
  EXPECT_EQ(utf16proc_encode_char(0x1F600, units), 2);
  EXPECT_EQ(std::u16string(units, 2), u"\U0001F600");
  // U+FFFF is a noncharacter but must still encode, since it serves as the word mark.
  EXPECT_EQ(utf16proc_encode_char(0xFFFF, units), 1);
  EXPECT_EQ(units[0], 0xFFFF);
  EXPECT_EQ(utf16proc_encode_char(-1, units), 0);
}

TEST(UnicodeEngine, NormalisationFrontEnd) {
  XMLCh* nfc = utf16proc_NFC(u"e\u0301\uFB01");
  XMLCh* nfkc = utf16proc_NFKC(u"e\u0301\uFB01");
  XMLCh* nfd = utf16proc_NFD(u"\u00E9");
  XMLCh* nfkd = utf16proc_NFKD(u"\u00E9\uFB01");
  EXPECT_EQ(std::u16string(nfc), u"\u00E9\uFB01");
  EXPECT_EQ(std::u16string(nfkc), u"\u00E9fi");
  EXPECT_EQ(std::u16string(nfd), u"e\u0301");
  EXPECT_EQ(std::u16string(nfkd), u"e\u0301fi");
  for (XMLCh* p : {nfc, nfkc, nfd, nfkd}) std::free(p);
  // These wrappers report failure as a null pointer, not as an error code.
  EXPECT_EQ(utf16proc_NFC(u"\xDC00"), nullptr);

  // Without NULLTERM the length decides, and a zero unit is a character.
  EXPECT_EQ(mapped(std::u16string(u"a\0b", 3), UT::UPPERCASE), std::u16string(u"A\0B", 3));
  // The two options exclude each other, and the call returns -5.
  EXPECT_EQ(mapped(u"x", UT::COMPOSE | UT::DECOMPOSE), u"<error 5>");
}

TEST(UnicodeEngine, Utf8Path) {
  const std::string text =
      "Stra\xC3\x9F"
      "e \xE2\x80\x99";
  std::vector<int32_t> buffer(64);
  const std::ptrdiff_t count = unicodeproc_decompose_with_filter(text.data(), static_cast<std::ptrdiff_t>(text.size()),
                                                                 buffer.data(), 64, UT::CASEFOLD | UT::LUMP, nullptr);
  // Eight characters become nine code points: the sharp s folds to "ss", while LUMP turns U+2019
  // into an apostrophe one for one.
  ASSERT_EQ(count, 9);
  // Reencoding overwrites the code points with UTF-8 in the same memory. It fits because a code
  // point takes four bytes here and at most four in UTF-8, but the buffer can no longer be read as
  // code points afterwards.
  const std::ptrdiff_t bytes = unicodeproc_reencode(buffer.data(), count, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(bytes)), "strasse '");

  const std::string marks = "a b";
  // With NULLTERM the length of 0 is ignored and the terminator ends the text. Three characters
  // and four word marks make the count 7.
  const std::ptrdiff_t marked =
      unicodeproc_decompose_with_filter(marks.c_str(), 0, buffer.data(), 64, UT::NULLTERM | UT::WORDBOUND, nullptr);
  ASSERT_EQ(marked, 7);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()),
                        static_cast<std::size_t>(unicodeproc_reencode(buffer.data(), marked, 0))),
            "\xEF\xBF\xBF"
            "a\xEF\xBF\xBF \xEF\xBF\xBF"
            "b\xEF\xBF\xBF");

  const std::string bad = "a\xC3";
  EXPECT_EQ(unicodeproc_decompose_with_filter(bad.data(), 2, buffer.data(), 64, 0, nullptr), UNICODE_ERROR_INVALIDUTF);
  // These bytes would decode to U+D800, a surrogate, which UTF-8 may not encode.
  const std::string surrogate = "\xED\xA0\x80";
  EXPECT_EQ(unicodeproc_decompose_with_filter(surrogate.data(), 3, buffer.data(), 64, 0, nullptr),
            UNICODE_ERROR_INVALIDUTF);
}

int dropX(int32_t codepoint) {
  // A zero return drops the code point; any other value keeps it.
  return codepoint != 'x';
}

TEST(UnicodeEngine, FilterHookDropsCharacters) {
  const std::u16string text = u"xaxb\u00E9x";
  std::vector<int32_t> buffer(64);
  // The UTF16 option tells the engine that the text pointer leads to 16-bit units; without it the
  // text is read as UTF-8.
  const std::ptrdiff_t count = unicodeproc_decompose_with_filter(
      text.c_str(), -1, buffer.data(), 64, UT::NULLTERM | UT::UTF16 | UT::DECOMPOSE | UT::WORDBOUND, dropX);
  ASSERT_EQ(count, 6);
  EXPECT_EQ(std::vector<int32_t>(buffer.begin(), buffer.begin() + count),
            (std::vector<int32_t>{0xFFFF, 'a', 'b', 'e', 0x0301, 0xFFFF}));
}

// A count beyond the buffer asks for a retry; nothing past the buffer is written.
TEST(UnicodeEngine, CountsBeyondTheBuffer) {
  // The value -7 is no code point, so a slot still holding it was never written.
  std::vector<int32_t> buffer(8, -7);
  EXPECT_EQ(utf16proc_decompose(u"\uFDFA", 1, buffer.data(), 4, UT::COMPAT | UT::DECOMPOSE), 18);
  EXPECT_EQ(buffer[3], ' ');
  EXPECT_EQ(buffer[4], -7);
}

// One character at a time through the per-character step gives what the whole pass gives.
TEST(UnicodeEngine, PerCharacterStepAndFlush) {
  const std::u16string text = u"Mr. Smith paid $1,000.50, e.g. today.";
  const int options = UT::WORDBOUND | UT::SENTENCEBOUND;
  UnicodeBoundState state;
  // The state must be initialised before the first character, passed unchanged to every step and
  // flushed once at the end.
  unicodeproc_init_bound_attr(&state);
  std::vector<int32_t> out;
  int32_t room[64];
  for (const char16_t unit : text) {
    // Each step writes from the start of room again, so its output is copied out at once. A count
    // of 0 is legal: the character may still be pending.
    const std::ptrdiff_t n = utf16proc_decompose_char(unit, room, 64, options, &state);
    ASSERT_GE(n, 0);
    out.insert(out.end(), room, room + n);
  }
  const std::ptrdiff_t n = unicodeproc_flush(room, 64, options, &state);
  out.insert(out.end(), room, room + n);
  std::u16string incremental;
  for (const int32_t c : out) incremental += static_cast<char16_t>(c);
  EXPECT_EQ(incremental, mapped(text, options));
  // "e.g." opens no new sentence because a lower-case letter follows, while "Mr." does, before the
  // capital of "Smith".
  EXPECT_EQ(incremental, marked(u"|#Mr|.| |#Smith| |paid| |$|1,000.50|,| |e.g|.| |today|.|#"));
  EXPECT_EQ(utf16proc_decompose_char(0x110000, room, 64, options, &state), UNICODE_ERROR_INVALIDUTF);
}

// A sentence break that waits for a lower-case letter keeps everything after it pending; a stretch far
// longer than the state's own room moves the pending buffer to the heap.
TEST(UnicodeEngine, LongUndecidedStretches) {
  std::u16string stretch;
  // Each round adds two characters, so the stretch is six times INLINE_PENDING long.
  for (int i = 0; i < 3 * UnicodeBoundState::INLINE_PENDING; ++i) stretch += u"1 ";
  // Only the first letter after the digits decides: "o" cancels the break after "etc. ", while "O"
  // in the next check puts a mark in front of the whole stretch.
  EXPECT_EQ(mapped(u"etc. " + stretch + u"ok", UT::SENTENCEBOUND), marked(u"#etc. " + stretch + u"ok#"));
  EXPECT_EQ(mapped(u"etc. " + stretch + u"OK", UT::SENTENCEBOUND), marked(u"#etc. #" + stretch + u"OK#"));

  std::u16string words;
  // The word marks inside the stretch must stay queued behind the undecided sentence mark, or the
  // order of the output would be wrong.
  for (int i = 0; i < 3 * UnicodeBoundState::INLINE_PENDING; ++i) words += u"1| |";
  const std::u16string both = mapped(u"etc. " + stretch + u"Ok", UT::WORDBOUND | UT::SENTENCEBOUND);
  EXPECT_EQ(both, marked(u"|#etc|.| |#" + words + u"Ok|#"));
}

}  // namespace
