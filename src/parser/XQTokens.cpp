// Names of the grammar's tokens: one table expanded from XQTokens.def.
#include "parser/XQTokens.hpp"

namespace {

// Expands the token list once into an array in number order and answers name lookups from it by
// subtraction. Names are built in two stages: storedName quotes and escapes the display text, and
// displayName undoes that where it can. The end-of-text and error numbers lie outside the array,
// so they are answered before the lookup.
struct TokenNames {
  const char* grammar;
  const char* display;
};

const TokenNames tokenNames[] = {
#define XQ_TOKEN(number, name, display) {#name, display},
#include "parser/XQTokens.def"
#undef XQ_TOKEN
};

// The count must match the number range, because namesOf indexes by token - FIRST_TOKEN and a gap
// would shift the names after it.
static_assert(sizeof(tokenNames) / sizeof(tokenNames[0]) == XQToken::LAST_TOKEN - XQToken::FIRST_TOKEN + 1,
              "the vocabulary has a gap");

const TokenNames* namesOf(int token) {
  if (token < XQToken::FIRST_TOKEN || token > XQToken::LAST_TOKEN) return nullptr;
  return &tokenNames[token - XQToken::FIRST_TOKEN];
}

std::string quoted(const char* text) {
  std::string out = "\"";
  for (const char* p = text; *p != 0; ++p) {
    if (*p == '"' || *p == '\\') out += '\\';
    out += *p;
  }
  out += '"';
  return out;
}

}  // namespace

namespace XQToken {

const char* grammarName(int token) {
  if (token == END_OF_FILE) return "YYEOF";
  const TokenNames* names = namesOf(token);
  return names == nullptr ? nullptr : names->grammar;
}

std::string storedName(int token) {
  if (token == END_OF_FILE) return quoted("<end of file>");
  if (token == ERROR_TOKEN) return "error";
  const TokenNames* names = namesOf(token);
  return names == nullptr ? "$undefined" : quoted(names->display);
}

std::string displayName(int token) {
  const std::string stored = storedName(token);
  if (stored.empty() || stored[0] != '"') return stored;
  std::string out;
  for (std::size_t i = 1; i < stored.size(); ++i) {
    const char c = stored[i];
    if (c == '\'' || c == ',') return stored;
    if (c == '"') return out;
    if (c == '\\') {
      // A display text of one backslash is stored doubled and comes out single; an escaped quote
      // ends here and keeps the stored form.
      if (i + 1 >= stored.size() || stored[i + 1] != '\\') return stored;
      ++i;
    }
    out += stored[i];
  }
  return stored;
}

}  // namespace XQToken
