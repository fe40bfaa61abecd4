// The grammar's entry: one automaton for every language and internal text,
// the mode chosen by the lexer's first token.
#pragma once

namespace XQParser {

/// Parses the token stream of `args` (an `XQParserArgs*`) into its query,
/// context or out fields. Returns 0; every error, "memory exhausted"
/// included, is raised as an `XQException` through the lexer.
int yyparse(void* args);

/// Non-zero turns the parser's trace on standard error on; zero at load.
/// Process-wide, read at every step.
extern int& yydebug;

}  // namespace XQParser
