// Token dumps of the query lexer for the lexer tests: each token as NAME[text]@line:column.
#pragma once

#include "lexer/XQLexer.hpp"

#include <vantor/context/VantorEnums.hpp>
#include <vantor/memory/XPath2MemoryManagerImpl.hpp>

#include <initializer_list>
#include <memory>
#include <string>

namespace vt {

constexpr unsigned int XQUERY = VantorEnums::LANG_XQUERY;
constexpr unsigned int XPATH = VantorEnums::LANG_XPATH;
constexpr unsigned int FULL_TEXT = VantorEnums::LANG_FULL_TEXT;
constexpr unsigned int UPDATE = VantorEnums::LANG_UPDATE;
constexpr unsigned int EXTENSIONS = VantorEnums::LANG_EXTENSIONS;
constexpr unsigned int XSLT = VantorEnums::LANG_XSLT;
constexpr unsigned int LEVEL_3 = VantorEnums::LANG_LEVEL_3;

/// Owns the memory manager that a lexer and its token texts live in.
class LexerFixture {
public:
  /// A lexer over a whole query; the language token it starts with is read and dropped.
  XQLexer& query(const std::u16string& text, unsigned int language = XQUERY);
  /// A lexer over a stylesheet attribute value.
  XQLexer& attribute(const std::u16string& text, XQLexer::StartMode mode, unsigned int language = XQUERY);

  /// Every token up to the end of the text, separated by spaces; with
  /// `positions`, each followed by "@line:column" of its first character.
  std::string dump(XQLexer& lexer, bool positions = false);
  std::string dump(const std::u16string& text, unsigned int language = XQUERY, bool positions = false) {
    return dump(query(text, language), positions);
  }
  /// The reason and position ("reason @line:column") of the error the text
  /// raises while it is read to its end; "" when it raises none.
  std::string error(const std::u16string& text, unsigned int language = XQUERY);

  XPath2MemoryManagerImpl mm;

private:
  std::unique_ptr<XQLexer> lexer_;
  std::u16string attributeText_;
};

/// NAME[text] of one token: the grammar name and the UTF-8 of its text.
std::string describe(int token, const yystype& value);

/// A query text in a language and what it gives: its token dump, or the error
/// ("reason @line:column") it raises.
struct LexCase {
  const char16_t* text;
  unsigned int language;
  const char* expected;
};
/// Each case's dump, in a fixture of its own.
void expectDumps(std::initializer_list<LexCase> cases);
/// Each case's error, in a fixture of its own.
void expectErrors(std::initializer_list<LexCase> cases);

}  // namespace vt
