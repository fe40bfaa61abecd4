// The functions over the Unicode layer: fn:lower-case, fn:upper-case,
// fn:normalize-unicode, vantor:case-fold, vantor:sentences and vantor:words.
#include "functions/LibraryFunctionTest.hpp"

#include <string>

namespace {

using vt::Args;
using vt::B;

// Calls each function by name with literal text and compares the resulting items, mostly through
// tables handed to run. Inputs are written as UTF-8 escapes, except for ill-formed text, which has
// to be given as raw UTF-16 units. Errors that share a code are told apart by their full reason.
class UnicodeFunctionsTest : public vt::LibraryFunctionTest {};

TEST_F(UnicodeFunctionsTest, CaseMappingIsTheFullMapping) {
  run("lower-case", {
      {"empty", [](B& b) { return Args{b.sequence()}; }, {""}},
      {"ascii", [](B& b) { return Args{b.string("AbC")}; }, {"abc"}},
      {"dotted capital I", [](B& b) { return Args{b.string("\xC4\xB0")}; }, {"i\xCC\x87"}},
      {"beyond the BMP", [](B& b) { return Args{b.string("\xF0\x90\x90\x80")}; }, {"\xF0\x90\x90\xA8"}},
  });
  run("upper-case", {
      {"empty", [](B& b) { return Args{b.sequence()}; }, {""}},
      {"sharp s", [](B& b) { return Args{b.string("stra\xC3\x9F" "e")}; }, {"STRASSE"}},
      {"ligature", [](B& b) { return Args{b.string("\xEF\xAC\x81")}; }, {"FI"}},
  });
  // Folding lowers the capital S and also expands the sharp s to "ss", which lower-casing would
  // not do.
  run("vantor:case-fold", {
      {"empty", [](B& b) { return Args{b.sequence()}; }, {""}},
      {"sharp s", [](B& b) { return Args{b.string("Stra\xC3\x9F" "e")}; }, {"strasse"}},
  });
}

TEST_F(UnicodeFunctionsTest, IllFormedTextIsRefused) {
  for (const char* qname : {"lower-case", "upper-case", "vantor:case-fold", "normalize-unicode", "vantor:sentences",
                            "vantor:words"}) {
    SCOPED_TRACE(qname);
    // A high surrogate followed by a letter has no partner. The literal is split because b would
    // otherwise be read as another hex digit.
    const vt::RaisedError error = vt::raised([&] { evalCall(qname, {units(u"a\xD800" u"b")}); });
    EXPECT_EQ(error.type, "FunctionException");
    EXPECT_EQ(error.code, "FOCH0001");
  }
}

TEST_F(UnicodeFunctionsTest, NormalizeUnicodeForms) {
  // "é" composed, and as e with a combining acute accent.
  const char* composed = "\xC3\xA9";
  const char* decomposed = "e\xCC\x81";
  // The form name is trimmed and matched without regard to case. A zero-length or blank name means
  // no normalization; the decomposed input shows this, since the NFC default would have composed
  // it. The K forms also replace compatibility characters, so the ligature becomes "fi" and the
  // circled digit "1".
  run("normalize-unicode", {
      {"empty", [](B& b) { return Args{b.sequence()}; }, {""}},
      {"NFC by default", [=](B& b) { return Args{b.string(decomposed)}; }, {composed}},
      {"NFD", [=](B& b) { return Args{b.string(composed), b.string("NFD")}; }, {decomposed}},
      {"NFKC", [](B& b) { return Args{b.string("\xEF\xAC\x81"), b.string("NFKC")}; }, {"fi"}},
      {"NFKD", [](B& b) { return Args{b.string("\xE2\x91\xA0"), b.string("NFKD")}; }, {"1"}},
      {"name case and spaces", [=](B& b) { return Args{b.string(decomposed), b.string(" nfc ")}; }, {composed}},
      {"zero-length name", [=](B& b) { return Args{b.string(decomposed), b.string("")}; }, {decomposed}},
      {"blank name", [=](B& b) { return Args{b.string(decomposed), b.string(" \t")}; }, {decomposed}},
  });
  // A known but unsupported form and an unknown name share one code and differ in the reason. "N
  // FC" is invalid because spaces are removed only at the ends of the name.
  const struct {
    const char* form;
    const char* reason;
  } errors[] = {
      {"fully-normalized", "Unsupported normalization form [err:FOCH0003]"},
      {"N FC", "Invalid normalization form [err:FOCH0003]"},
      {"NFX", "Invalid normalization form [err:FOCH0003]"},
  };
  for (const auto& e : errors) {
    SCOPED_TRACE(e.form);
    EXPECT_EQ(vt::errorReason([&] { evalCall("normalize-unicode", {build.string("abc"), build.string(e.form)}); }),
              e.reason);
  }
}

TEST_F(UnicodeFunctionsTest, SentencesAndWordsCutAtBoundaries) {
  // The space after a full stop stays with the sentence before it, so the pieces joined together
  // give back the input.
  run("vantor:sentences", {
      {"empty", [](B& b) { return Args{b.sequence()}; }, {}},
      {"zero-length", [](B& b) { return Args{b.string("")}; }, {}},
      {"two", [](B& b) { return Args{b.string("One. Two.")}; }, {"One. ", "Two."}},
  });
  // Punctuation and spaces between words are items too, which makes six items of "Hello, big
  // world". Zero-length text gives no item at all, not one empty string.
  run("vantor:words", {
      {"empty", [](B& b) { return Args{b.sequence()}; }, {}},
      {"zero-length", [](B& b) { return Args{b.string("")}; }, {}},
      {"words and gaps", [](B& b) { return Args{b.string("Hello, big world")}; },
       {"Hello", ",", " ", "big", " ", "world"}},
  });
}

}  // namespace
