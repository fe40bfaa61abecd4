// Token numbers of the query grammar and their names, all expanded from XQTokens.def.
#pragma once

#include <string>

namespace XQToken {

enum Value : int {
  END_OF_FILE = 0,
  /// The numbers bison gives its error token and the token it maps unknown numbers to.
  ERROR_TOKEN = 256,
  UNDEFINED = 257,
#define XQ_TOKEN(number, name, display) name = number,
#include "parser/XQTokens.def"
#undef XQ_TOKEN
};

constexpr int FIRST_TOKEN = LANG_XPATH2;
constexpr int LAST_TOKEN = XHTML;

/// The grammar's token for bison symbol kind `kind`: tokens are declared in
/// ascending order without gaps, so kinds 3 and up follow the numbers from 258.
constexpr int fromSymbolKind(int kind) {
  return kind == 0 ? END_OF_FILE : kind == 1 ? ERROR_TOKEN : kind == 2 ? UNDEFINED : kind + FIRST_TOKEN - 3;
}

/// The grammar identifier of a token ("DOLLAR"), or null for a number outside the vocabulary.
const char* grammarName(int token);

/// The name as the grammar's name table stores it: the display text in double
/// quotes with '"' and '\' escaped, except "error" and "$undefined", which are
/// stored bare. Numbers outside the vocabulary give "$undefined".
std::string storedName(int token);

/// The name as syntax-error messages write it: the stored name without its
/// quotes, unless it holds an apostrophe, a comma or a backslash that does not
/// double another, in which case it is written as stored.
std::string displayName(int token);

}  // namespace XQToken
