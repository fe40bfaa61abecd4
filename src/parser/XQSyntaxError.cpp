// The syntax-error message: the unexpected token and up to four expected ones by display name.
#include "parser/XQSyntaxError.hpp"

#include "lexer/Lexer.hpp"
#include "parser/XQParserArgs.hpp"
#include "parser/XQTokens.hpp"

namespace {

/// More expected tokens than this are not listed.
constexpr std::size_t MAX_EXPECTED = 4;
/// The message buffer's limit in bytes, its terminating NUL included.
constexpr std::size_t MAX_MESSAGE = 4032;

}  // namespace

std::string syntaxErrorMessage(int unexpected, bool stateHasRow, const std::vector<int>& expected) {
  if (!stateHasRow) return "syntax error";
  std::vector<int> listed;
  for (int token : expected)
    if (token != XQToken::ERROR_TOKEN) listed.push_back(token);
  std::string message = "syntax error, unexpected " + XQToken::displayName(unexpected);
  if (listed.size() <= MAX_EXPECTED) {
    const char* separator = ", expecting ";
    for (int token : listed) {
      message += separator + XQToken::displayName(token);
      separator = " or ";
    }
  }
  return message.size() + 1 > MAX_MESSAGE ? "syntax error" : message;
}

void raiseParserError(XQParserArgs* args, const std::string& message) {
  args->lexer->Error(message.c_str(), args->lexer->getLine(), args->lexer->getColumn());
}
