// Messages of syntax errors and the raise of parser errors, for the grammar's error hooks.
#pragma once

#include <string>
#include <vector>

struct XQParserArgs;

/// The message of a syntax error at look-ahead token `unexpected` (a token
/// number of XQTokens.def, or 0 at the end of the text). `stateHasRow` is
/// false when the parser state has only a default action, which gives
/// "syntax error". Otherwise the message is "syntax error, unexpected X",
/// followed by ", expecting A or B ..." when `expected` (the tokens the state
/// has an explicit action for, ascending; the error token is ignored) holds
/// one to four tokens.
std::string syntaxErrorMessage(int unexpected, bool stateHasRow, const std::vector<int>& expected);

/// Raises `message` through the lexer's error operation at the lexer's
/// current position (just after the look-ahead token), with " [err:XPST0003]"
/// appended; the grammar's reporter calls it for syntax errors and for
/// "memory exhausted".
void raiseParserError(XQParserArgs* args, const std::string& message);
