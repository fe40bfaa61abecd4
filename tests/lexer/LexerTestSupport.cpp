// Token dumps of the query lexer for the lexer tests.
#include "lexer/LexerTestSupport.hpp"

#include "parser/XQTokens.hpp"

#include <vantor/exceptions/XQException.hpp>

#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vt {

// Turns query text into token dumps or error strings that tests compare as plain text. The fixture
// owns one lexer, and each call here or to attribute() replaces it, so a reference returned
// earlier must not be used again. Reading the first token here can already raise an error, which
// error() catches because its whole dump, this call included, runs inside the try block.
XQLexer& LexerFixture::query(const std::u16string& text, unsigned int language) {
  lexer_ = std::make_unique<XQLexer>(&mm, u"test.xq", text.c_str(), VantorEnums::Language(language));
  yystype value{};
  yyltype location{};
  lexer_->yylex(&value, &location);
  return *lexer_;
}

// The fixture keeps its own copy of the text, so the pointer given to the lexer outlives the
// caller's string. Unlike query(), this reads no token ahead.
XQLexer& LexerFixture::attribute(const std::u16string& text, XQLexer::StartMode mode, unsigned int language) {
  attributeText_ = text;
  lexer_ = std::make_unique<XQLexer>(&mm, u"test.xsl", 1, 1, attributeText_.c_str(),
                                     static_cast<unsigned int>(attributeText_.size()),
                                     std::vector<XQLexer::ValueOffset>(), VantorEnums::Language(language), mode);
  return *lexer_;
}

std::string describe(int token, const yystype& value) {
  const char* name = XQToken::grammarName(token);
  return std::string(name == nullptr ? "?" : name) + "[" + utf8(value.str) + "]";
}

std::string LexerFixture::dump(XQLexer& lexer, bool positions) {
  std::string out;
  for (;;) {
    // Cleared for each token, so text from one cannot show up under the next.
    yystype value{};
    yyltype location{};
    const int token = lexer.yylex(&value, &location);
    if (token == 0) return out;
    if (!out.empty()) out += ' ';
    out += describe(token, value);
    if (positions) out += "@" + std::to_string(location.first_line) + ":" + std::to_string(location.first_column);
  }
}

std::string LexerFixture::error(const std::u16string& text, unsigned int language) {
  try {
    // The dump is dropped; reading to the end is what brings out a late error.
    dump(text, language);
  } catch (const XQException& e) {
    return utf8(e.getReason()) + " @" + std::to_string(e.getQueryLine()) + ":" + std::to_string(e.getQueryColumn());
  }
  return "";
}

void expectDumps(std::initializer_list<LexCase> cases) {
  for (const LexCase& c : cases) {
    SCOPED_TRACE(utf8(c.text));
    LexerFixture f;
    // Positions are off, so expected holds none. An exception is not caught here and would end the
    // loop early.
    EXPECT_EQ(f.dump(c.text, c.language), c.expected);
  }
}

void expectErrors(std::initializer_list<LexCase> cases) {
  for (const LexCase& c : cases) {
    SCOPED_TRACE(utf8(c.text));
    LexerFixture f;
    EXPECT_EQ(f.error(c.text, c.language), c.expected);
  }
}

}  // namespace vt
