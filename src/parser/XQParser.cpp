// The grammar's entry under the names the engine uses; the generated
// automaton carries a prefix of its own so that it never meets another
// bison parser of the host program.
#include "parser/XQParser.hpp"

#include "parser/XQParserGenerated.hpp"

namespace XQParser {

int yyparse(void* args) {
  return xqparser_parse(args);
}

int& yydebug = xqparser_debug;

}  // namespace XQParser
