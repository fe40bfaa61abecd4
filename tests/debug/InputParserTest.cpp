// What the debugger's prompt makes of typed lines: quotes, braces over
// lines, escapes, comments and continuations.
#include "debug/InputParser.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// `lines` is the value `parse` returns, the number of input lines the command took up.
struct ParseCase {
  const char* input;
  std::vector<std::string> arguments;
  unsigned int lines;  // 0: the input ends before the command does
};

// Quotes and braces group only where they open a word, so `"ab"cd` and `x{y}` stay as typed.
// Inside braces, nested pairs and quotes are kept. A backslash before a line end continues the
// command: between words it separates them, within quotes it leaves a newline. A blank line is a
// finished command with no words and returns 1, unlike empty input, which returns 0.
const ParseCase parseCases[] = {
    {"  break   q.xq:3  \n", {"break", "q.xq:3"}, 1},
    {"break 'my file.xq:10'\n", {"break", "my file.xq:10"}, 1},
    {"query {for $i in 1 to 3\nreturn $i}\nlist\n", {"query", "for $i in 1 to 3\nreturn $i"}, 2},
    {"query {a {b} \"c\"}\n", {"query", "a {b} \"c\""}, 1},
    {"query \"it's {\"\n", {"query", "it's {"}, 1},
    {"query \"a\\nb\\tc\\\"d\"\n", {"query", "a\nb\tc\"d"}, 1},
    {"query \"one\ntwo\"\n", {"query", "one\ntwo"}, 2},
    {"\"ab\"cd x{y}\n", {"\"ab\"cd", "x{y}"}, 1},
    {"a\\ b c\\#d\n", {"a b", "c#d"}, 1},
    {"list 3 # the rest is a comment \"\n", {"list", "3"}, 1},
    {"list#3\n", {"list"}, 1},
    {"'#' {#}\n", {"#", "#"}, 1},
    {"query 1 +\\\n2\n", {"query", "1", "+", "2"}, 2},
    {"query \"1 +\\\n2\"\n", {"query", "1 +\n2"}, 2},
    {"step", {"step"}, 1},
    {"   \t\n", {}, 1},
    {"# only a comment\n", {}, 1},
    {"query \"never closed\nstill open\n", {}, 0},
    {"query {never closed\n", {}, 0},
    {"list \\", {}, 0},
    {"", {}, 0},
};

TEST(InputParser, SplitsCommandLines) {
  for (const ParseCase& c : parseCases) {
    SCOPED_TRACE(c.input);
    std::istringstream input(c.input);
    // Starts with a stale word, to show that `parse` clears the list even when it returns 0.
    std::vector<std::string> arguments = {"left over"};
    InputParser parser;
    EXPECT_EQ(parser.parse(input, arguments), c.lines);
    EXPECT_EQ(arguments, c.arguments);
  }
}

TEST(InputParser, ReadsOneCommandAtATime) {
  std::istringstream input("break 3\n\nquery {1,\n2}\nquit");
  InputParser parser;
  std::vector<std::string> arguments;
  // The blank line counts as a command of its own, and the last one is complete although no
  // newline follows it.
  const std::vector<std::vector<std::string>> expected = {{"break", "3"}, {}, {"query", "1,\n2"}, {"quit"}};
  for (const std::vector<std::string>& command : expected) {
    EXPECT_NE(parser.parse(input, arguments), 0u);
    EXPECT_EQ(arguments, command);
  }
  // With the stream used up, 0 is what tells a prompt to stop reading.
  EXPECT_EQ(parser.parse(input, arguments), 0u);
}

}  // namespace
