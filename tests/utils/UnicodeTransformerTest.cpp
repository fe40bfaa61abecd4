// UnicodeTransformer: normalisation forms, case mapping and folding, diacritic removal, word and sentence
// marks, the option word, and the null result for text that is not UTF-16.
#include <vantor/memory/XPath2MemoryManagerImpl.hpp>
#include <vantor/utils/UnicodeTransformer.hpp>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

using Transformation = XMLCh* (*)(const XMLCh*, XPath2MemoryManager*);

// The marked text with | standing for the word mark and # for the sentence mark.
std::u16string marked(std::u16string text) {
  for (char16_t& c : text) {
    if (c == u'|') c = UnicodeTransformer::WORD_MARK;
    if (c == u'#') c = UnicodeTransformer::SENTENCE_MARK;
  }
  return text;
}

struct MappingCase {
  Transformation f;
  const char16_t* text;
  const char16_t* expected;
};

class UnicodeTransformerTest : public ::testing::Test {
protected:
  // The result as a string, "<null>" for a null result; the buffer goes back to the arena.
  std::u16string keep(XMLCh* result) {
    // A readable marker keeps a refused text apart from a valid empty result.
    if (result == nullptr) return u"<null>";
    std::u16string text(result);
    // The copy above has to come first, as the buffer is gone after this call.
    mm.deallocate(result);
    return text;
  }
  // f reads up to the terminator, so a text with an embedded zero unit would be cut there.
  std::u16string apply(Transformation f, const std::u16string& text) { return keep(f(text.c_str(), &mm)); }
  std::u16string transform(const std::u16string& text, int options) {
    return keep(UnicodeTransformer::transform(text.c_str(), options, &mm));
  }
  void expectMappings(std::initializer_list<MappingCase> cases) {
    for (const MappingCase& c : cases) {
      SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
      // The left side is a std::u16string, so this compares contents and not pointers.
      EXPECT_EQ(apply(c.f, c.text), c.expected);
    }
  }

  XPath2MemoryManagerImpl mm;
};

// Composition works on the decomposed and reordered text. U+1E0B U+0323 first becomes d U+0307
// U+0323, is sorted to d U+0323 U+0307, and then composes to U+1E0D with U+0307 left over.
// Excluded pairs such as the musical symbol U+1D15E stay apart even under NFC.
TEST_F(UnicodeTransformerTest, NormalisationForms) {
  using UT = UnicodeTransformer;
  // Hangul follows arithmetic: U+D55C lies 10588 past U+AC00, and 10588 = 18 * 588 + 0 * 28 + 4,
  // which gives the leading consonant U+1100 + 18 = U+1112, the first vowel U+1161 and the
  // trailing consonant U+11A7 + 4 = U+11AB. U+AC00 itself has offset 0 and therefore no trailing
  // consonant.
  expectMappings({
      {UT::normalizeC, u"e\u0301", u"\u00E9"},
      {UT::normalizeD, u"\u00E9", u"e\u0301"},
      {UT::normalizeC, u"\u00E9", u"\u00E9"},
      {UT::normalizeC, u"\uFB01", u"\uFB01"},  // a compatibility ligature stays under NFC
      {UT::normalizeKC, u"\uFB01", u"fi"},
      {UT::normalizeKD, u"\uFB01", u"fi"},
      {UT::normalizeKC, u"\uFF21", u"A"},
      {UT::normalizeD, u"\uD55C\uAC00", u"\u1112\u1161\u11AB\u1100\u1161"},  // LVT and LV syllables
      {UT::normalizeC, u"\u1112\u1161\u11AB\u1100\u1161", u"\uD55C\uAC00"},
      {UT::normalizeKD, u"\uD55C", u"\u1112\u1161\u11AB"},
      {UT::normalizeD, u"a\u0301\u0323", u"a\u0323\u0301"},  // canonical order: below (220) before above (230)
      {UT::normalizeC, u"\u1E0B\u0323", u"\u1E0D\u0307"},
      {UT::normalizeC, u"\u212B", u"\u00C5"},        // a singleton decomposition
      {UT::normalizeC, u"\u0958", u"\u0915\u093C"},  // composition exclusion
      {UT::normalizeD, u"\U0001D15E", u"\U0001D157\U0001D165"},
      {UT::normalizeC, u"\U0001D157\U0001D165", u"\U0001D157\U0001D165"},
      {UT::normalizeC, u"", u""},
  });
}

// Full mappings may lengthen the text, as when one U+FB03 folds to three letters, so callers
// cannot assume that the length or the positions are kept.
TEST_F(UnicodeTransformerTest, FullCaseMappingAndFolding) {
  using UT = UnicodeTransformer;
  // A surrogate pair is mapped as one code point: U+10428 is D801 DC28 and its upper case D801
  // DC00. Mapping unit by unit would miss it. The title-case digraph U+01C5 also has an upper case
  // of its own, U+01C4.
  expectMappings({
      {UT::upperCase, u"\u00DF", u"SS"},
      {UT::upperCase, u"stra\u00DFe", u"STRASSE"},
      {UT::upperCase, u"\uFB01x", u"FIX"},
      {UT::upperCase, u"\u1FB3", u"\u0391\u0399"},  // alpha with ypogegrammeni
      {UT::upperCase, u"\u01C6\u01C5", u"\u01C4\u01C4"},
      {UT::upperCase, u"\U00010428", u"\U00010400"},  // Deseret, beyond the BMP
      {UT::lowerCase, u"\u0130", u"i\u0307"},
      {UT::lowerCase, u"MiXeD \u0391\u03A3", u"mixed \u03B1\u03C3"},  // no final-sigma context
      {UT::lowerCase, u"\U00010400", u"\U00010428"},
      {UT::caseFold, u"Stra\u00DFe", u"strasse"},
      {UT::caseFold, u"\u1E9E", u"ss"},
      {UT::caseFold, u"\u0130", u"i\u0307"},
      {UT::caseFold, u"\u03A3\u03C2\u03C3", u"\u03C3\u03C3\u03C3"},
      {UT::caseFold, u"\uFB03", u"ffi"},
  });
}

TEST_F(UnicodeTransformerTest, DiacriticRemovalKeepsBaseLetters) {
  using UT = UnicodeTransformer;
  // A precomposed letter and the same letter with a combining mark must give the same base letter,
  // so removal works on decomposed text. The last two rows add case folding, which is why the
  // sharp s becomes "ss" there although it carries no diacritic.
  expectMappings({
      {UT::removeDiacritics, u"\u00E9", u"e"},
      {UT::removeDiacritics, u"\u00F1", u"n"},
      {UT::removeDiacritics, u"caf\u00E9 na\u00EFve", u"cafe naive"},
      {UT::removeDiacritics, u"e\u0301", u"e"},
      {UT::removeDiacritics, u"a^b`c", u"abc"},  // spacing characters with the property go too
      {UT::removeDiacritics, u"\u00C5ngstr\u00F6m", u"Angstrom"},
      {UT::caseFoldAndRemoveDiacritics, u"\u00C9COLE \u0178", u"ecole y"},
      {UT::caseFoldAndRemoveDiacritics, u"Stra\u00DFe", u"strasse"},
  });
}

// Each row is one rule of the word (WB) or sentence (SB) boundaries: the text and its marked form.
struct BoundaryCase {
  // Used only in the failure trace; no comparison depends on it.
  const char* rule;
  const char16_t* text;
  const char16_t* expected;  // | is the word mark, # the sentence mark
};

// Text breaks between any two characters unless a rule joins them, and both ends are marked; empty
// text gets one mark, not two. Joining across punctuation needs the right neighbour on both sides:
// "U.S.A" stays whole because each period stands between letters, "a.1" falls into three pieces
// because letter and digit do not match, and "a..b" into four because neither period has a letter
// on both sides.
const BoundaryCase wordCases[] = {
    {"WB1 WB2 empty text", u"", u"|"},
    {"WB1 WB2", u"a", u"|a|"},
    {"WB3 CR LF", u"\r\n", u"|\r\n|"},
    {"WB3a", u"\na", u"|\n|a|"},
    {"WB3b", u"a\r\n", u"|a|\r\n|"},
    {"WB3a Extend after a line break", u"\r\u0301", u"|\r|\u0301|"},
    {"WB4 Extend", u"a\u0301b", u"|a\u0301b|"},
    {"WB4 Format", u"a\u00ADb", u"|a\u00ADb|"},
    {"WB4 Extend at the start", u"\u0301a", u"|\u0301|a|"},
    {"WB5", u"stop", u"|stop|"},
    {"WB6 WB7", u"can't stop", u"|can't| |stop|"},
    {"WB6 WB7 MidNumLet", u"U.S.A", u"|U.S.A|"},
    {"WB6 WB7 e.g", u"e.g", u"|e.g|"},
    {"WB6 WB7 Extend after the middle", u"a'\u0301b", u"|a'\u0301b|"},
    {"WB6 without a letter after", u"a.", u"|a|.|"},
    {"WB6 with a digit after", u"a.1", u"|a|.|1|"},
    {"WB6 twice in a row", u"a..b", u"|a|.|.|b|"},
    {"WB8", u"42", u"|42|"},
    {"WB9 WB10", u"42x7", u"|42x7|"},
    {"WB11 WB12", u"3.14", u"|3.14|"},
    {"WB11 WB12 MidNum and MidNumLet", u"1,000.5", u"|1,000.5|"},
    {"WB12 without a digit after", u"3.", u"|3|.|"},
    {"WB12 with a letter after", u"1,a", u"|1|,|a|"},
    {"WB13", u"\u30AB\u30BF\u30AB\u30CA", u"|\u30AB\u30BF\u30AB\u30CA|"},
    {"WB13a WB13b", u"foo_bar _1", u"|foo_bar| |_1|"},
    {"WB14", u"a b", u"|a| |b|"},
    {"WB14 ideographs", u"\u4E2D\u6587", u"|\u4E2D|\u6587|"},
    {"WB14 punctuation", u"x!?", u"|x|!|?|"},
    // Unicode 15 classes folded onto 5.1: Hebrew_Letter is ALetter, Single_Quote MidNumLet, ZWJ Extend,
    // WSegSpace, Regional_Indicator and Double_Quote Other.
    {"Hebrew_Letter", u"\u05E9\u05DC\u05D5\u05DD", u"|\u05E9\u05DC\u05D5\u05DD|"},
    {"Single_Quote", u"1'000", u"|1'000|"},
    {"ZWJ", u"a\u200Db", u"|a\u200Db|"},
    {"WSegSpace", u"a  b", u"|a| | |b|"},
    {"Regional_Indicator", u"\U0001F1EB\U0001F1F7", u"|\U0001F1EB|\U0001F1F7|"},
    {"Double_Quote", u"a\"b", u"|a|\"|b|"},
};

// Here the default is the reverse: text stays joined unless a rule breaks it. After a period the
// engine looks ahead for a lower-case letter, which cancels the break. In "etc. 5. so" the second
// period stops that search before it reaches "so", so the first break stands; the second period
// then sees "so" directly and does not break. An exclamation mark allows no such search, so "Hi!
// there" breaks.
const BoundaryCase sentenceCases[] = {
    {"SB1 SB2 empty text", u"", u"#"},
    {"SB1 SB2", u"Hi", u"#Hi#"},
    {"SB3", u"a\r\nb", u"#a\r\n#b#"},
    {"SB4", u"a\nb\u2029c", u"#a\n#b\u2029#c#"},
    {"SB4 Extend after a separator", u"a\n\u0301", u"#a\n#\u0301#"},
    {"SB5", u"Go.\u0301\u00AD Now", u"#Go.\u0301\u00AD #Now#"},
    {"SB6", u"3.14", u"#3.14#"},
    {"SB7", u"A.B", u"#A.B#"},
    {"SB7 needs an upper-case letter before", u"a.B", u"#a.#B#"},
    {"SB8", u"e.g. this one", u"#e.g. this one#"},
    {"SB8 across digits and brackets", u"etc. (5 items)", u"#etc. (5 items)#"},
    {"SB8 without a lower-case letter", u"etc. 5 Items", u"#etc. #5 Items#"},
    {"SB8 stopped by a terminator", u"etc. 5. so", u"#etc. #5. so#"},
    {"SB8a", u"What?! No", u"#What?! #No#"},
    {"SB8a SContinue", u"etc., and", u"#etc., and#"},
    {"SB9", u"Hi.\") Then", u"#Hi.\") #Then#"},
    {"SB10", u"Go.  Now", u"#Go.  #Now#"},
    {"SB11", u"Mr. Smith went. He", u"#Mr. #Smith went. #He#"},
    {"SB11 after STerm", u"Hi! there", u"#Hi! #there#"},
    {"SB11 with a separator", u"Stop!\r\nGo", u"#Stop!\r\n#Go#"},
    {"SB11 at the end", u"Mr. Smith left. He said so!", u"#Mr. #Smith left. #He said so!#"},
    {"SB12", u"Hello world", u"#Hello world#"},
};

TEST_F(UnicodeTransformerTest, WordBoundaryRules) {
  for (const BoundaryCase& c : wordCases) {
    SCOPED_TRACE(c.rule);
    // words returns the text with marks inserted, so the row also checks that the characters
    // themselves come through unchanged.
    EXPECT_EQ(apply(UnicodeTransformer::words, c.text), marked(c.expected));
  }
}

TEST_F(UnicodeTransformerTest, SentenceBoundaryRules) {
  for (const BoundaryCase& c : sentenceCases) {
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(apply(UnicodeTransformer::sentences, c.text), marked(c.expected));
  }
}

// With both kinds of marks each is what it would be alone: every row of both tables, with the marks merged
// (the word mark first where both fall at one place).
TEST_F(UnicodeTransformerTest, BothMarksAgreeWithEachAlone) {
  for (const BoundaryCase* table : {wordCases, sentenceCases}) {
    // The loop variable is a bare pointer and has lost the array length, so the row count is found
    // by comparing addresses. A third table would need its own case here.
    const std::size_t rows = table == wordCases ? std::size(wordCases) : std::size(sentenceCases);
    for (std::size_t i = 0; i < rows; ++i) {
      const std::u16string text = table[i].text;
      SCOPED_TRACE(table[i].rule);
      const std::u16string words = apply(UnicodeTransformer::words, text);
      const std::u16string sentences = apply(UnicodeTransformer::sentences, text);
      std::u16string merged;
      std::size_t w = 0, s = 0;
      // Without their marks the two strings are the same text, so w and s always stand at the same
      // character once the marks before it are taken. For "Hi" the inputs |Hi| and #Hi# merge to
      // |#Hi|#.
      while (w < words.size() || s < sentences.size()) {
        if (w < words.size() && words[w] == UnicodeTransformer::WORD_MARK) {
          merged += words[w++];
        } else if (s < sentences.size() && sentences[s] == UnicodeTransformer::SENTENCE_MARK) {
          merged += sentences[s++];
        } else {
          // Neither side is at a mark, so both hold the same text unit: it is added once and both
          // indices move on.
          merged += words[w++];
          ++s;
        }
      }
      // One pass with both options must equal the merge of two separate passes, so neither kind of
      // mark may influence where the other falls.
      EXPECT_EQ(transform(text, UnicodeTransformer::WORDBOUND | UnicodeTransformer::SENTENCEBOUND), merged);
    }
  }
}

TEST_F(UnicodeTransformerTest, WordsAndSentencesStripsControlCharacters) {
  // "pi. " ends a sentence although "ok" is lower case: the period inside 1,000.5 stops the search
  // for a lower-case letter before it gets there.
  EXPECT_EQ(apply(UnicodeTransformer::wordsAndSentences, u"3.14 is pi. 1,000.5 ok"),
            marked(u"|#3.14| |is| |pi|.| |#1,000.5| |ok|#"));
  // Control characters are handled before the boundaries are looked for. The tab and the CR LF
  // pair each become one space, so the line end starts no new sentence, and U+0001 vanishes, which
  // joins c and d into one word.
  EXPECT_EQ(apply(UnicodeTransformer::wordsAndSentences, u"a\tb\r\nc\u0001d"), marked(u"|#a| |b| |cd|#"));
  // Start and end fall together in empty text, so each kind of mark appears once.
  EXPECT_EQ(apply(UnicodeTransformer::wordsAndSentences, u""), marked(u"|#"));
}

TEST_F(UnicodeTransformerTest, OptionWord) {
  using UT = UnicodeTransformer;
  EXPECT_EQ(transform(u"As is \u00E9", 0), u"As is \u00E9");
  EXPECT_EQ(transform(u"aB\u00DF", UT::UPPERCASE | UT::LOWERCASE), u"ABSS");  // upper case wins
  // Both marks go, the one inside the precomposed letter and the one after it. The COMPOSE form
  // below gives the same text, because nothing is left to compose.
  EXPECT_EQ(transform(u"\u00E9\u0300x", UT::DECOMPOSE | UT::STRIPMARK), u"ex");
  EXPECT_EQ(transform(u"\u00E9\u0300x", UT::COMPOSE | UT::STRIPMARK), u"ex");
  // The soft hyphen and the zero width space are default-ignorable characters, which IGNORE drops.
  EXPECT_EQ(transform(u"a\u00ADb\u200B", UT::IGNORE), u"ab");
  // LUMP maps look-alikes to ASCII: both quotes to an apostrophe, minus and hyphen to "-", the
  // no-break space to a space, U+203F to "_" and U+2329 to "<".
  EXPECT_EQ(transform(u"\u2018x\u2019 \u2212\u2010\u00A0\u203F\u2329", UT::LUMP), u"'x' -- _<");
  // Giving both NLF options selects a plain line feed, not one of the two separators.
  EXPECT_EQ(transform(u"a\u2028b", UT::LUMP | UT::NLF2LS | UT::NLF2PS), u"a\nb");
  // CR LF counts as one line end, so the four line ends in this text give exactly four separators.
  EXPECT_EQ(transform(u"a\r\nb\rc\nd\u0085e", UT::NLF2LS), u"a\u2028b\u2028c\u2028d\u2028e");
  EXPECT_EQ(transform(u"a\r\nb", UT::NLF2PS), u"a\u2029b");
  // With STRIPCC added, the form feed is treated as a line end too.
  EXPECT_EQ(transform(u"a\r\nb\fc", UT::NLF2LS | UT::NLF2PS | UT::STRIPCC), u"a\nb\nc");
  // Without an NLF option, STRIPCC turns the tab and the line end into spaces and deletes the
  // other control characters, here U+0001 and U+009F.
  EXPECT_EQ(transform(u"a\tb\u0001c\r\nd\u009F", UT::STRIPCC), u"a bc d");
  // CHARBOUND puts the word mark before each character with its combining marks and, unlike
  // WORDBOUND, adds none at the end.
  EXPECT_EQ(transform(u"e\u0301xy", UT::CHARBOUND), marked(u"|e\u0301|x|y"));
  // The opening mark does not get in the way of composition: the letter and its accent still join.
  EXPECT_EQ(transform(u"e\u0301t", UT::COMPOSE | UT::WORDBOUND), marked(u"|\u00E9t|"));
  // Folding alone would leave decomposed letters unspecified; COMPOSE makes the folded result come
  // out precomposed.
  EXPECT_EQ(transform(u"\u00C9t\u00E9", UT::COMPOSE | UT::CASEFOLD), u"\u00E9t\u00E9");
  EXPECT_EQ(transform(u"\uFB01", UT::COMPAT | UT::DECOMPOSE | UT::UPPERCASE), u"FI");
  EXPECT_EQ(transform(u"x", UT::STABLE | UT::COMPOSE), u"x");
  // An unassigned code point is refused only when asked; U+0378 is unassigned.
  EXPECT_EQ(transform(u"a\u0378", 0), u"a\u0378");
  EXPECT_EQ(transform(u"a\u0378", UT::REJECTNA), u"<null>");
  // Invalid combinations.
  EXPECT_EQ(transform(u"x", UT::COMPOSE | UT::DECOMPOSE), u"<null>");
  // STRIPMARK is accepted only together with COMPOSE or DECOMPOSE, as used above.
  EXPECT_EQ(transform(u"x", UT::STRIPMARK), u"<null>");
  // Both options write the same mark, so their results could not be told apart in one text.
  EXPECT_EQ(transform(u"x", UT::CHARBOUND | UT::WORDBOUND), u"<null>");
  EXPECT_EQ(transform(u"x", UT::CHARBOUND | UT::SENTENCEBOUND), u"<null>");
}

TEST_F(UnicodeTransformerTest, TextThatIsNotUtf16GivesNull) {
  using UT = UnicodeTransformer;
  const Transformation all[] = {UT::normalizeC,  UT::normalizeD,       UT::normalizeKC,
                                UT::normalizeKD, UT::caseFold,         UT::lowerCase,
                                UT::upperCase,   UT::removeDiacritics, UT::caseFoldAndRemoveDiacritics,
                                UT::words,       UT::sentences,        UT::wordsAndSentences};
  // The rows cover a high surrogate before a letter and at the end, a low one alone and between
  // letters, and a pair in reverse order. Two literals are split because b and c are hex digits
  // and would extend the escape.
  const std::u16string bad[] = {
      u"a\xD800"
      u"b",
      u"a\xD800", u"\xDC00",
      u"ab\xDFFF"
      u"cd",
      u"\xDC00\xD800"};
  for (const Transformation f : all) {
    for (const std::u16string& text : bad) {
      SCOPED_TRACE(testing::PrintToString(text));
      // Called directly and not through keep, since an expected null leaves no buffer to give
      // back.
      EXPECT_EQ(f(text.c_str(), &mm), nullptr);
    }
    EXPECT_EQ(f(nullptr, &mm), nullptr);
  }
  // The text is checked even when no option asks for a change.
  EXPECT_EQ(transform(u"\xD800", 0), u"<null>");
}

// A result far longer than twice the input needs the second, exactly sized buffer.
TEST_F(UnicodeTransformerTest, ExpandingResultsGetALargerBuffer) {
  const std::u16string text(700, u'\uFDFA');  // eighteen code points each under NFKD
  const std::u16string result = apply(UnicodeTransformer::normalizeKD, text);
  // All 12600 code points lie in the BMP, so units and code points agree in number. The check is
  // an ASSERT because substr below relies on the length.
  ASSERT_EQ(result.size(), 700u * 18);
  EXPECT_EQ(result.substr(0, 18), apply(UnicodeTransformer::normalizeKD, u"\uFDFA"));
  std::u16string ligatures, upper;
  for (int i = 0; i < 600; ++i) {
    ligatures += u"\uFB03";
    upper += u"FFI";
  }
  // Each ligature is one unit and gives three, 1800 in all, so case mapping goes past twice the
  // input as well.
  EXPECT_EQ(apply(UnicodeTransformer::upperCase, ligatures), upper);
}

TEST_F(UnicodeTransformerTest, CharacterTests) {
  int length = 0;
  EXPECT_TRUE(UnicodeTransformer::isSpaceSeparator(u" "));
  EXPECT_TRUE(UnicodeTransformer::isSpaceSeparator(u"\u3000"));
  // The tab is a control character and not in the space separator category, although it is white
  // space in the everyday sense.
  EXPECT_FALSE(UnicodeTransformer::isSpaceSeparator(u"\t"));
  EXPECT_TRUE(UnicodeTransformer::isPunctuation(u"!", length));
  EXPECT_EQ(length, 1);
  EXPECT_TRUE(UnicodeTransformer::isPunctuation(u"\U00010100", length));  // AEGEAN WORD SEPARATOR LINE, Po
  EXPECT_EQ(length, 2);
  // length reports the units of the character even when the answer is false, so a caller can step
  // past a pair in either case.
  EXPECT_FALSE(UnicodeTransformer::isPunctuation(u"\U0001F600", length));
  EXPECT_EQ(length, 2);
  EXPECT_FALSE(UnicodeTransformer::isPunctuation(u"\xD800", length));  // unpaired: one unit, no character
  EXPECT_EQ(length, 1);
  EXPECT_FALSE(UnicodeTransformer::isPunctuation(u"a", length));

  // Six characters in seven units: the pair has to be read as one character, since neither half is
  // punctuation by itself.
  const std::u16string mixed = u" ,\u3000\u00BF\U00010100-";
  const XMLCh* begin = mixed.c_str();
  // An empty range counts as true, so callers that need at least one character must check for that
  // themselves.
  EXPECT_TRUE(UnicodeTransformer::isSpacesOrPunctuations(begin, begin));
  EXPECT_TRUE(UnicodeTransformer::isSpacesOrPunctuations(begin, begin + mixed.size()));
  // The end pointer bounds the test, not the terminator; the rest of the string is not part of the
  // range.
  EXPECT_TRUE(UnicodeTransformer::isSpacesOrPunctuations(begin, begin + 1));
  EXPECT_TRUE(UnicodeTransformer::isSpacesOrPunctuations(begin + 1, begin + 2));
  const std::u16string word = u", a.";
  // A single letter is enough to fail, even with separators on both sides of it.
  EXPECT_FALSE(UnicodeTransformer::isSpacesOrPunctuations(word.c_str(), word.c_str() + word.size()));
}

}  // namespace
