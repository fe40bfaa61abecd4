// Location arithmetic of the parser.
#include "parser/XQParserTypes.hpp"

// Gives a reduced symbol the span from its first part's start to its last part's end, and prints
// spans for the trace.
void reduceLocation(yyltype& current, const yyltype* rhs, int count) {
  if (count > 0) {
    current.first_line = rhs[1].first_line;
    current.first_column = rhs[1].first_column;
    current.first_offset = rhs[1].first_offset;
    current.last_line = rhs[count].last_line;
    current.last_column = rhs[count].last_column;
    current.last_offset = rhs[count].last_offset;
    return;
  }
  // Zero width: after a symbol ending at 3.7, an empty rule gets 3.7-3.7. `rhs[0]` must therefore
  // be valid even when `count` is 0.
  current.first_line = current.last_line = rhs[0].last_line;
  current.first_column = current.last_column = rhs[0].last_column;
  current.first_offset = current.last_offset = rhs[0].last_offset;
}

int printLocation(std::FILE* out, const yyltype* location) {
  return std::fprintf(out, "%d.%d-%d.%d", static_cast<int>(location->first_line),
                      static_cast<int>(location->first_column), static_cast<int>(location->last_line),
                      static_cast<int>(location->last_column));
}
