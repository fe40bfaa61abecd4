// Splits what the user types at the debugger's prompt into arguments.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

/// Blanks separate arguments; quotes and braces (which nest) group them and
/// go on over line breaks, as a trailing backslash does; `#` starts a
/// comment; a backslash escapes the byte after it (`\n`, `\r` and `\t` give
/// line feed, carriage return and tab). An argument that starts with a quote
/// or brace loses its first and last byte.
class InputParser {
public:
  /// Reads one command from `input` into `arguments` (emptied first) and
  /// returns the number of lines it took; 0 when the input ended before a
  /// command was complete (nothing read, or an open quote, brace or
  /// continuation), and then `arguments` is left empty.
  unsigned int parse(std::istream& input, std::vector<std::string>& arguments);

private:
  /// Appends a line feed and the next line; false at the end of input.
  bool readMore(std::istream& input);
  void startArgument();
  /// Ends the argument in progress before the byte at `end`.
  void endArgument(std::size_t end, std::vector<std::string>& arguments);
  bool grouped() const { return quote_ != 0 || braceDepth_ > 0; }

  std::string text_;
  std::size_t start_ = 0;
  std::size_t position_ = 0;
  char quote_ = 0;
  int braceDepth_ = 0;
  bool inArgument_ = false;
  bool stripEnds_ = false;
};
