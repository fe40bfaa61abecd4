// The debugger's commands over a stand-in for a running query: how words
// find commands, word counts, breakpoint specifications, the switches, help,
// and the source excerpts shown at stops.
#include "debug/DebugCommand.hpp"

#include <vantor/debug/BaseInteractiveDebugger.hpp>
#include <vantor/utils/XStr.hpp>

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// Stopped (or idle) at /home/u/q.xq:5:3; records what the commands ask.
class FakeDebugger : public BaseInteractiveDebugger {
public:
  void run() override { calls += "run;"; }
  // Frames 0 and 1 exist, in step with the size of 2 given below; 2 is the first number refused.
  bool changeFrame(unsigned int number) override { return number < 2; }
  unsigned int getStackSize() const override { return 2; }
  void stackTrace() const override { std::cerr << "trace\n"; }
  // Returning false when idle is what makes a command say there is no current frame. The line
  // count is echoed so that tests can see what the command asked for. It goes to standard error,
  // while query results and plans go to standard output.
  bool outputCurrentFrame(unsigned int lines) const override {
    if (!running) return false;
    std::cerr << "frame " << lines << "\n";
    return true;
  }
  void outputCurrentFrameQueryPlan() const override { std::cout << "<plan/>\n"; }
  bool queryCurrentFrame(const char* query) const override {
    if (!running) return false;
    std::cout << "query " << query << "\n";
    return true;
  }
  // Idle, it still fills in a file name but returns false, so a test can tell whether a command
  // heeds the result before using the location.
  bool currentFrameLocation(std::string& file, unsigned int& line, unsigned int& column) const override {
    file = running ? "/home/u/q.xq" : "q.xq";
    line = running ? 5 : 0;
    column = running ? 3 : 0;
    return running;
  }
  void setDoLazyEvaluation(bool on) override { calls += std::string("lazy ") + (on ? "on;" : "off;"); }
  void setDoFocusOptimizationsn(bool on) override { calls += std::string("focus ") + (on ? "on;" : "off;"); }
  void setDoProjection(bool on) override { calls += std::string("projection ") + (on ? "on;" : "off;"); }

  /// Runs `command` as typed, stopped inside a run when `running`.
  void type(const std::vector<std::string>& words) {
    std::vector<std::string> arguments = words;
    // An empty line looks up the empty word, which finds no command, and so falls through to
    // `repeated`. The command then receives no words at all, not even its own name.
    DebugCommand* command = findCommand(arguments.empty() ? "" : arguments[0]);
    // An unknown word takes the same path. With `repeated` empty too, the assertion below ends the
    // call before anything is executed.
    if (command == nullptr) command = findCommand(repeated);
    ASSERT_NE(command, nullptr);
    if (!running) {
      command->execute(arguments, *this);
      return;
    }
    // Marks the debugger as inside a run for this one command. As a local object it is also undone
    // when the command leaves by throwing, as run, step and quit do here.
    QueryRunning inside(*this);
    command->execute(arguments, *this);
  }

  bool running = false;
  /// The command an empty line repeats.
  std::string repeated;
  std::string calls;
};

/// Standard output and error while it lives.
class Captured {
public:
  // The string streams are declared before the saved buffers, so they exist by the time their
  // buffers are installed. Keep that order of members.
  Captured() : out_(std::cout.rdbuf(out.rdbuf())), err_(std::cerr.rdbuf(err.rdbuf())) {}
  // Puts the original buffers back while the string streams still live. Otherwise later output
  // would be written to destroyed buffers.
  ~Captured() {
    std::cout.rdbuf(out_);
    std::cerr.rdbuf(err_);
  }
  std::ostringstream out;
  std::ostringstream err;

private:
  std::streambuf* out_;
  std::streambuf* err_;
};

TEST(DebuggerCommands, AWordChoosesTheFirstCommandItBegins) {
  // The order of the commands decides when several fit: "b" begins backtrace, break and
  // breakpoints, and gives the first. Aliases count too, so "t" finds break through tbreak, and
  // case is ignored. "breaks" is longer than break and departs from breakpoints at its last
  // letter, so it finds nothing.
  const std::pair<const char*, const char*> words[] = {
      {"b", "backtrace"}, {"bt", "backtrace"}, {"br", "break"}, {"t", "break"},      {"BREAK", "break"},
      {"bps", "breakpoints"}, {"?", "help"},  {"e", "enable"},   {"exit", "quit"}, {"l", "lazy"},
      {"p", "projection"}, {"print", "query"}, {"q", "query"},  {"qplan", "queryplan"}, {"Step", "step"},
      {"x", nullptr},     {"breaks", nullptr}, {"", nullptr},
  };
  FakeDebugger debugger;
  for (const auto& word : words) {
    SCOPED_TRACE(word.first);
    const DebugCommand* command = debugger.findCommand(word.first);
    if (word.second == nullptr) {
      EXPECT_EQ(command, nullptr);
      continue;
    }
    ASSERT_NE(command, nullptr);
    EXPECT_STREQ(command->getCommandName(), word.second);
  }
  // The help test counts on the same number of commands; adding one means changing both.
  EXPECT_EQ(debugger.getCommands().size(), 18u);
}

// What is typed, whether a query is running, and the exact text expected on standard output and
// standard error. An empty string means that the stream must stay silent.
struct TypedCase {
  std::vector<std::string> words;
  bool running;
  const char* out;
  const char* err;
};

/// Types the words on a new debugger, an empty line repeating `repeated`.
void expectTyped(const TypedCase& c, const std::string& repeated = "") {
  std::string typed;
  for (const std::string& word : c.words) typed += word + " ";
  SCOPED_TRACE(typed.empty() ? "(empty line)" : typed);
  // A new debugger for each case, so a first breakpoint is numbered 1 whatever the earlier cases
  // did.
  FakeDebugger debugger;
  debugger.running = c.running;
  debugger.repeated = repeated;
  Captured captured;
  debugger.type(c.words);
  EXPECT_EQ(captured.out.str(), c.out);
  EXPECT_EQ(captured.err.str(), c.err);
}

TEST(DebuggerCommands, BreakpointsAreSetFromTheFrameOrASpecification) {
  // A missing file comes from the current frame and a missing column becomes 0, so "12" gives
  // /home/u/q.xq:12:0. With no argument the frame's own 5:3 is used. Idle, only a specification
  // that names its file can work, which is why "lib.xq:30" succeeds and "3" is refused.
  const TypedCase cases[] = {
      {{"break", "12"}, true, "Breakpoint #1 set at /home/u/q.xq:12:0\n", ""},
      {{"break", "12:7"}, true, "Breakpoint #1 set at /home/u/q.xq:12:7\n", ""},
      {{"br", "lib.xq:30"}, false, "Breakpoint #1 set at lib.xq:30:0\n", ""},
      {{"break", "dir/lib.xq:30:4"}, false, "Breakpoint #1 set at dir/lib.xq:30:4\n", ""},
      {{"break"}, true, "Breakpoint #1 set at /home/u/q.xq:5:3\n", ""},
      {{"break", "foo.xq"}, true, "", "Breakpoint not recognized: foo.xq\n"},
      {{"break", ":"}, true, "", "Breakpoint not recognized: :\n"},
      {{"break", "3"}, false, "", "No query execution in progress.\n"},
      {{"break"}, false, "", "No query execution in progress.\n"},
      {{"break", "a", "b"}, true, "", "Wrong number of arguments\n"},
  };
  for (const TypedCase& c : cases) expectTyped(c);
}

TEST(DebuggerCommands, TemporaryBreakpointsAndNumbersOutOfRange) {
  FakeDebugger debugger;
  debugger.running = true;
  Captured captured;
  debugger.type({"tbreak", "5"});
  // A file that does not exist is accepted; the breakpoint is recorded by name without a look at
  // the disk.
  debugger.type({"break", "no-such-file.xq:6"});
  debugger.type({"disable", "2"});
  // Two breakpoints exist and numbering starts at 1, so 0 and 3 lie just outside on either side.
  // The other two are not usable numbers. The message repeats the word as typed.
  for (const char* number : {"0", "3", "abc", "-1"}) {
    debugger.type({"enable", number});
    debugger.type({"disable", number});
  }
  // Undoes the earlier disable, so the list below shows this breakpoint just as it was announced.
  debugger.type({"enable", "2"});
  debugger.type({"breakpoints"});
  // The first two lines were printed as the breakpoints were set and the last two by the list.
  // Only the list marks the first as temporary; successful enabling and disabling print nothing.
  EXPECT_EQ(captured.out.str(),
            "Breakpoint #1 set at /home/u/q.xq:5:0\n"
            "Breakpoint #2 set at no-such-file.xq:6:0\n"
            "[temporary] Breakpoint #1 set at /home/u/q.xq:5:0\n"
            "Breakpoint #2 set at no-such-file.xq:6:0\n");
  std::string expected;
  // Each number goes to enable and then to disable, hence two identical messages in a row.
  for (const char* number : {"0", "3", "abc", "-1"})
    for (int twice = 0; twice < 2; ++twice) expected += std::string("Invalid break point number: ") + number + "\n";
  EXPECT_EQ(captured.err.str(), expected);
}

TEST(DebuggerCommands, WordCountsAndEmptyLines) {
  // An empty line passes no words: the commands that need some refuse it.
  const char* refusing[] = {"breakpoints", "queryplan", "frame", "query", "enable", "disable",
                            "lazy",        "projection", "optimizeFocus", "break"};
  // These count their own name among the words, so an empty list is a wrong count even for those
  // that take no argument, such as breakpoints. The list command is absent because it accepts an
  // empty line.
  for (const char* name : refusing) {
    SCOPED_TRACE(name);
    FakeDebugger debugger;
    debugger.running = true;
    debugger.repeated = name;
    Captured captured;
    debugger.type({});
    EXPECT_EQ(captured.err.str(), "Wrong number of arguments\n");
    EXPECT_EQ(captured.out.str(), "");
    EXPECT_EQ(debugger.calls, "");
  }
  // The first case repeats list, which asks for 6 lines when no number is given. A frame number
  // that is not numeric is read as 0, which exists, while 2 is beyond the stack. A switch turns on
  // for exactly "on": "On" and "yes" both turn it off.
  const TypedCase cases[] = {
      {{}, true, "", "frame 6\n"},  // list, repeated
      {{"list", "0"}, true, "", "frame 0\n"},
      {{"list", "x", "y"}, true, "", "Wrong number of arguments\n"},
      {{"list"}, false, "", "There is no current frame\n"},
      {{"query", "$x"}, false, "", "There is no current frame\n"},
      {{"query", "$x"}, true, "query $x\n", ""},
      {{"frame", "abc"}, true, "", "frame 0\n"},
      {{"frame", "2"}, true, "", "Invalid frame number: 2\n"},
      {{"backtrace"}, false, "", "No query execution in progress.\n"},
      {{"continue"}, false, "", "No query execution in progress.\n"},
      {{"next"}, false, "", "No query execution in progress.\n"},
      {{"backtrace"}, true, "", "trace\n"},
      {{"backtrace", "full"}, true, "", "Wrong number of arguments\n"},
      {{"queryplan"}, false, "<plan/>\n", ""},
      {{"breakpoints"}, false, "", "No breakpoints set\n"},
      {{"lazy", "on"}, false, "Lazy evaluation on\n", ""},
      {{"lazy", "On"}, false, "Lazy evaluation off\n", ""},
      {{"optimizeFocus", "on"}, false, "Focus optimizations on\n", ""},
      {{"projection", "yes"}, false, "Document projection off\n", ""},
      {{"help", "xyz"}, false, "", "Unknown command: xyz\n"},
  };
  for (const TypedCase& c : cases) expectTyped(c, "list");
}

TEST(DebuggerCommands, RunStepContinueNextAndQuitSteerTheLoop) {
  FakeDebugger debugger;
  debugger.type({"run"});
  debugger.type({"step"});
  // Idle, step starts the query just as run does.
  EXPECT_EQ(debugger.calls, "run;run;");
  debugger.running = true;
  // Inside a run the commands steer by throwing, which takes control out of the prompt and back to
  // the loop that owns the query. Step, continue and next share one exception type, so this test
  // cannot tell them apart.
  EXPECT_THROW(debugger.type({"run"}), BaseInteractiveDebugger::Run);
  EXPECT_THROW(debugger.type({"step"}), BaseInteractiveDebugger::Continue);
  EXPECT_THROW(debugger.type({"continue"}), BaseInteractiveDebugger::Continue);
  EXPECT_THROW(debugger.type({"next"}), BaseInteractiveDebugger::Continue);
  EXPECT_THROW(debugger.type({"quit"}), BaseInteractiveDebugger::Quit);
  EXPECT_THROW(debugger.type({"exit"}), BaseInteractiveDebugger::Quit);
  // Unchanged since the idle part: run typed during a run does not call `run` itself but leaves
  // that to whoever catches the exception.
  EXPECT_EQ(debugger.calls, "run;run;");
}

TEST(DebuggerCommands, HelpSummarisesEveryCommandAndDescribesThoseAWordBegins) {
  FakeDebugger debugger;
  Captured captured;
  debugger.type({"help"});
  const std::string summary = captured.out.str();
  // The 35 characters are the title, its underline, the blank lines and the first letter of the
  // first command.
  EXPECT_EQ(summary.substr(0, 35), "\nCommand Summary\n---------------\n\nb");
  // Names are padded to the longest, optimizeFocus with 13 letters, so that the dashes line up.
  EXPECT_NE(summary.find("\nbacktrace     - Prints a stack trace of the currently evaluating query\n"), std::string::npos);
  EXPECT_NE(summary.find("\noptimizeFocus - Enables or disable focus optimisations\n"), std::string::npos);
  EXPECT_NE(summary.find("\nhelp          - Print help information.  Use 'help commandName' for extended help\n"),
            std::string::npos);
  std::size_t lines = 0;
  for (const char c : summary) lines += c == '\n';
  // Four line ends belong to the heading and one to each command, which also proves that no
  // summary runs over its line.
  EXPECT_EQ(lines, 4u + 18u);

  // Empties the stream so that the next comparison sees only the next command's output.
  captured.out.str("");
  debugger.type({"help", "b"});
  const std::string entries = captured.out.str();
  // The search starts at 1 to pass over the entry's leading newline, so the cut falls at the blank
  // line after the heading.
  EXPECT_EQ(entries.substr(0, entries.find("\n\n", 1)), "\nbacktrace -- Prints a stack trace of the currently evaluating query");
  EXPECT_NE(entries.find("\nbreak -- Sets a break point\n\nUsage: break [file:line:column]\nUsage: tbreak "),
            std::string::npos);
  EXPECT_NE(entries.find("\nbreakpoints -- Lists the break points set\n\nUsage: breakpoints\n"), std::string::npos);
  // An alias appears in the usage of its command, as tbreak does above, and never as an entry of
  // its own.
  EXPECT_EQ(entries.find("\nbps"), std::string::npos);
  captured.out.str("");
  debugger.type({"help", "disable"});
  EXPECT_EQ(captured.out.str(),
            "\ndisable -- Disables the break point indentified by the numeric argument\n\nUsage: disable <number>\n");
}

// A position in `text` and the number of context lines. With 0 the line is shown with a caret
// below it, otherwise numbered lines are shown.
struct ExcerptCase {
  const char16_t* text;
  unsigned int line;
  unsigned int column;
  unsigned int contextLines;
  const char* shown;
};

const char16_t fifteenLines[] = u"l1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9\nl10\nl11\nl12\nl13\nl14\nl15\n";

TEST(DebuggerCommands, ExcerptsShowTheLineWithACaretOrNumberedLinesAroundIt) {
  const ExcerptCase cases[] = {
      {fifteenLines, 2, 1, 6, "  1: l1\n  2: l2\n  3: l3\n  4: l4\n  5: l5\n  6: l6\n  7: l7\n"},
      {fifteenLines, 10, 1, 6, "  7: l7\n  8: l8\n  9: l9\n 10: l10\n 11: l11\n 12: l12\n 13: l13\n"},
      {fifteenLines, 14, 1, 6, " 11: l11\n 12: l12\n 13: l13\n 14: l14\n 15: l15\n"},
      {fifteenLines, 16, 1, 0, ""},
      {fifteenLines, 0, 1, 6, ""},
      {u"\t\tab\n", 1, 3, 0, "\t\tab\n\t\t^ \n"},
      {u"ab\ncd", 1, 3, 0, "ab\n  ^\n"},
      {u"ab\ncd", 2, 3, 0, "cd\n  \n"},
      {u"ab\ncd", 2, 9, 0, "cd\n  \n"},
      {u"a\r\nbc\rd", 2, 2, 0, "bc\n ^\n"},
      {u"a\r\nbc\rd", 3, 1, 2, "  2: bc\n  3: d\n"},
      {u"caf\u00e9 x", 1, 6, 0, "caf\u00e9 x\n     ^\n"},
  };
  for (const ExcerptCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + ":" + std::to_string(c.column) + " +" + std::to_string(c.contextLines));
    Captured captured;
    BaseInteractiveDebugger::outputLocationFromString(c.text, c.line, c.column, c.contextLines);
    EXPECT_EQ(captured.err.str(), c.shown);
    EXPECT_EQ(captured.out.str(), "");
  }
}

TEST(DebuggerCommands, ExcerptsAreReadFromLocalFilesOnly) {
  Captured captured;
  // A web address, a file URL naming another host, a missing file and a null name each print
  // nothing at all, not even an error.
  BaseInteractiveDebugger::outputLocation(u"http://example.org/q.xq", 1, 1, 0);
  BaseInteractiveDebugger::outputLocation(u"file://elsewhere.example/q.xq", 1, 1, 0);
  BaseInteractiveDebugger::outputLocation(u"/no/such/file.xq", 1, 1, 0);
  BaseInteractiveDebugger::outputLocation(nullptr, 1, 1, 0);
  EXPECT_EQ(captured.err.str(), "");
  // Reads the first line of a real source file in this directory. Changing the opening comment of
  // InputParserTest.cpp therefore breaks this test unless `line` is changed with it.
  const std::string own = std::string(VANTOR_TEST_SOURCE) + "/tests/debug/InputParserTest.cpp";
  BaseInteractiveDebugger::outputLocation(XStr(("file://" + own).c_str()).str(), 1, 4, 0);
  BaseInteractiveDebugger::outputLocation(XStr(own.c_str()).str(), 1, 4, 0);
  const std::string line = "// What the debugger's prompt makes of typed lines: quotes, braces over\n   ^";
  EXPECT_EQ(captured.err.str().substr(0, line.size()), line);
  // The URL and the plain path must print the same excerpt. Searching from 1 skips the first copy,
  // so a match proves the second.
  EXPECT_NE(captured.err.str().find(line, 1), std::string::npos);
}

TEST(DebuggerCommands, RegexFindGivesAGroupOfTheFirstMatch) {
  // The leading `.*` is greedy and runs to the last slash, which leaves the file name. Without a
  // slash nothing matches and the result is empty.
  EXPECT_EQ(BaseInteractiveDebugger::regexFind(".*/(.*)", "/home/u/q.xq", 1), "q.xq");
  EXPECT_EQ(BaseInteractiveDebugger::regexFind(".*/(.*)", "q.xq", 1), "");
  EXPECT_EQ(BaseInteractiveDebugger::regexFind("(<[^>]+>)", "<a x=\"1\"><b/></a>", 1), "<a x=\"1\">");
  // The pattern matches "12", but its optional part takes no share in the match, so group 3 is
  // empty just as if nothing had been found.
  EXPECT_EQ(BaseInteractiveDebugger::regexFind("([0-9]+)(:([0-9]+))?", "x12", 3), "");
  Captured captured;
  // A malformed pattern does not throw to the caller: it gives an empty string and a message. Only
  // the prefix is compared, since the rest is the regex library's wording.
  EXPECT_EQ(BaseInteractiveDebugger::regexFind("(", "text", 1), "");
  EXPECT_EQ(captured.err.str().substr(0, 17), "Regex exception: ");
}

}  // namespace
