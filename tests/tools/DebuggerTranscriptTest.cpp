// vantor --debug driven by command scripts on standard input: both output
// streams against the transcripts in tests/data/debug, Ctrl-C in an endless
// query, and the command lines it refuses.
#include "ProgramRunner.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string dataDir = std::string(VANTOR_SOURCE_DIR) + "/tests/data/debug";

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// The fixture directory reads "{dir}", so transcripts hold wherever the tree is.
std::string portable(std::string text) {
  for (std::size_t at; (at = text.find(dataDir)) != std::string::npos;) text.replace(at, dataDir.size(), "{dir}");
  return text;
}

ProgramRun debug(const std::string& query, const std::string& commands, std::vector<std::string> options = {},
                 const std::string& interruptOnError = "") {
  std::vector<std::string> args = {"--debug"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(dataDir + "/" + query);
  return runProgram(VANTOR_PROGRAM, args, readFile(dataDir + "/" + commands + ".commands"), interruptOnError);
}

/// Compares a stream with its transcript; VANTOR_UPDATE_TRANSCRIPTS=1 writes it instead.
void expectTranscript(const std::string& got, const std::string& name) {
  const std::string path = dataDir + "/" + name;
  if (std::getenv("VANTOR_UPDATE_TRANSCRIPTS") != nullptr) {
    std::ofstream(path, std::ios::binary) << portable(got);
    return;
  }
  EXPECT_EQ(portable(got), readFile(path)) << "transcript " << name;
}

struct Session {
  const char* commands;
  const char* query;
  std::vector<std::string> options;
};

// session: the main commands at stops; restart: `run` while stopped and
// `quit` from inside a recursion; error-eof: commands at an error stop,
// then the end of input ends the session; stop-eof: the end of input at a
// breakpoint lets the query finish; bad-input: what the debugger refuses.
const Session sessions[] = {
    {"session", "q.xq", {}},
    {"restart", "deep.xq", {"--no-optimize"}},
    {"error-eof", "error.xq", {"-v", "z=0"}},
    {"stop-eof", "q.xq", {}},
    {"bad-input", "q.xq", {}},
};

TEST(DebuggerTranscript, CommandScriptsGiveTheirTranscripts) {
  for (const Session& s : sessions) {
    SCOPED_TRACE(s.commands);
    const ProgramRun r = debug(s.query, s.commands, s.options);
    EXPECT_EQ(r.status, 0) << r.err;
    expectTranscript(r.out, std::string(s.commands) + ".out");
    expectTranscript(r.err, std::string(s.commands) + ".err");
  }
}

TEST(DebuggerTranscript, CtrlCInAnEndlessQueryStopsWhereItIsAndReadsCommands) {
  // "No breakpoints set" comes before the run starts; the signal is acted
  // on at the query's next interrupt test.
  const ProgramRun r = debug("endless.xq", "interrupt", {}, "No breakpoints set");
  EXPECT_EQ(r.status, 0) << r.err;
  expectTranscript(r.out, "interrupt.out");
  const std::regex stop(
      "No breakpoints set\nInterrupted!\n#0 in <[A-Za-z]+[^>]*> at [^\n]*/endless\\.xq:[0-9]+:[0-9]+\n\n[^\n]*\n[ \t^]*\n");
  EXPECT_TRUE(std::regex_match(r.err, stop)) << r.err;
}

TEST(DebuggerTranscript, CommandLinesThatCannotDebugAreRefused) {
  struct Refused {
    std::vector<std::string> args;
    const char* message;
  };
  const std::string q = dataDir + "/q.xq";
  const Refused cases[] = {
      {{"--debug", "-q", "1"}, "--debug needs a query file, not -q"},
      {{"--debug", "-"}, "the query cannot come from it"},
      {{"--debug", "-i", "-", q}, "the context document cannot come from it"},
      {{"--debug", "-d", "doc=-", q}, "-d doc cannot come from it"},
      {{"--debug", "-o", "out.xml", q}, "-o cannot be used with it"},
      {{"--debug", "--plan", q}, "--plan cannot be used with --debug"},
      {{"--debug", "--repeat", "1", q}, "--repeat cannot be used with --debug"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.message);
    const ProgramRun r = runProgram(VANTOR_PROGRAM, c.args, "quit\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // A query that does not compile fails as it would without the debugger.
  const ProgramRun bad = runProgram(VANTOR_PROGRAM, {"--debug", dataDir + "/bad-input.commands"}, "quit\n");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("error XPST0003"), std::string::npos) << bad.err;
  EXPECT_EQ(bad.out, "");
}

}  // namespace
