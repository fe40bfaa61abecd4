// The vantor program seen from the shell: its options, messages and exit
// statuses, the output file it replaces only on success, and Ctrl-C.
#include "ProgramRunner.hpp"
#include "support/LoopbackServer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

/// A directory of small fixtures for one test, removed afterwards.
class ProgramTest : public ::testing::Test {
protected:
  // Line breaks and indents in these fixtures are part of the tests. Many rows of optionCases
  // expect an error at an exact line and column, so moving text here shifts the expected positions
  // there.
  void SetUp() override {
    // mkdtemp wants the name to end in six X characters and overwrites them in place, so the
    // pattern has to be a writable string and not a literal.
    std::string pattern = (fs::temp_directory_path() / "vantor-program-XXXXXX").string();
    // A failed assertion leaves SetUp at once, and the test body is then skipped while TearDown
    // still runs. Because dir_ is set only after success, TearDown never sees the unexpanded
    // pattern.
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    dir_ = pattern;
    write("sum.xq", "40 + 2");
    // The unknown variable stands after two spaces on the second line, which gives the position
    // 2:3 that the table expects.
    write("late-error.xq", "1,\n  $nope");
    write("trace.xq", "(: a trace :)\n  trace(3, \"n\")");
    write("doc.xml", "<list><x>a</x><x>b</x></list>");
    write("bad.xml", "<list>\n<x>a</y></list>");
    write("bad-utf8.xml", "<list>\n\n<x>\xff</x></list>");
    write("base.xq", "static-base-uri()");
    // The byte 0xe9 is an e with an acute accent in ISO-8859-1. The query declares that encoding,
    // so the program has to decode it and write the letter out again as UTF-8.
    write("latin1.xq", "xquery version \"1.0\" encoding \"ISO-8859-1\";\n\"caf\xe9\"");
    // The same byte without a declaration. A lone 0xe9 followed by a quote is an incomplete UTF-8
    // sequence, so reading this query must fail.
    write("not-utf8.xq", "\"caf\xe9\"");
    // Stylesheets.
    const std::string xsl = "<xsl:stylesheet version=\"2.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"";
    // Copies each node and attribute and recurses, so the output equals the source document and
    // the expected text can be doc.xml itself.
    write("identity.xsl", xsl + ">\n<xsl:template match=\"@*|node()\">"
                                 "<xsl:copy><xsl:apply-templates select=\"@*|node()\"/></xsl:copy></xsl:template>\n"
                                 "</xsl:stylesheet>");
    write("params.xsl", xsl + " xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:s=\"urn:s\">\n"
                               "<xsl:param name=\"n\" as=\"xs:integer\" select=\"1\"/>\n"
                               "<xsl:param name=\"d\" select=\"()\"/>\n"
                               "<xsl:template match=\"/\"><r n=\"{$n + 1}\" d=\"{count($d//x)}\"/></xsl:template>\n"
                               "<xsl:template name=\"s:start\"><start n=\"{$n}\"/></xsl:template>\n"
                               "</xsl:stylesheet>");
    write("bad.xsl", xsl + ">\n<xsl:template match=\"/\">\n  <xsl:value-of/>\n</xsl:template>\n</xsl:stylesheet>");
  }
  // Removes the directory with whatever the test added to it, such as output files, links and
  // large documents.
  void TearDown() override { fs::remove_all(dir_); }

  // Replaces any earlier content. The stream is a temporary that closes at the end of the
  // statement, so the text is on disk before a child process is started. Binary mode keeps the
  // bytes as given, which the encoding fixtures depend on.
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // Returns the raw bytes of a fixture. A file that does not exist gives an empty string, the same
  // as an empty file, so a test that cares about the difference has to check for existence itself.
  std::string read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  /// Every "{dir}" in `text` becomes the fixture directory, every "{cwd}" the current one.
  std::string expand(std::string text) const {
    // Each search starts again from the front and the loop ends when no placeholder is left. The 5
    // is the length of "{dir}", and of "{cwd}" below.
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir_.string());
    for (std::size_t at; (at = text.find("{cwd}")) != std::string::npos;)
      text.replace(at, 5, fs::current_path().string());
    return text;
  }
  // Placeholders are replaced in the arguments only. The input reaches the program unchanged, so
  // "{dir}" cannot be used in it.
  ProgramRun run(const std::vector<std::string>& args, const std::string& input = "",
                 const std::string& interruptOnError = "") const {
    std::vector<std::string> expanded;
    for (const std::string& arg : args) expanded.push_back(expand(arg));
    return runProgram(VANTOR_PROGRAM, expanded, input, interruptOnError);
  }
  /// The names in the fixture directory, to see that no temporary file is left.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    // A directory iterator promises no order. Sorting lets two listings be compared directly, or
    // with a list written out in a test.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

// One run of the program and what it must produce. The two expectations are read differently: out
// is compared as a whole and err is searched as a pattern, both after their placeholders are
// replaced.
struct OptionCase {
  const char* what;
  std::vector<std::string> args;
  const char* input;
  // 0 for success, 1 when a query, document or file fails, 2 for a wrong command line. The test
  // checks more than the number: 2 also requires the usage hint, and 1 forbids a raw error code in
  // the message.
  int status;
  /// The whole of standard output; null: not checked.
  const char* out;
  /// A regular expression searched in standard error; null: it must be empty.
  const char* err;
};

// Starts with a line break, so the hint must stand on a line of its own after the message, and it
// must end the output.
const char* const usageHint = "\nTry 'vantor --help' for more information\\.\n$";

// Positions count from 1 within the query text. For "1 +" the input ends after three characters,
// so the error is at 1:4. In the full-text row the word "stemming" begins in column 36 and
// "diacritics" in column 51, while the thesaurus option is reported at its word "default" in
// column 90 and the language option in column 104. The pattern there allows exactly four lines, so
// "using no wildcards" must not warn.
const OptionCase optionCases[] = {
    // Queries and their results.
    {"atomic values are text with a space between", {"-q", "1, 2.5, \"a<b\""}, "", 0, "1 2.5 a&lt;b", nullptr},
    {"the empty sequence writes nothing", {"-q", "()"}, "", 0, "", nullptr},
    {"a query file", {"{dir}/sum.xq"}, "", 0, "42", nullptr},
    {"the query from standard input", {"-"}, "6 * 7", 0, "42", nullptr},
    {"the encoding the version declaration names", {"{dir}/latin1.xq"}, "", 0, "caf\u00e9", nullptr},
    {"a query file is UTF-8 unless it says otherwise", {"{dir}/not-utf8.xq"}, "", 1, "",
     "^{dir}/not-utf8.xq: error XPST0003: Exception reading query content: "},
    {"the static base URI is the query file's", {"{dir}/base.xq"}, "", 0, "file://{dir}/base.xq", nullptr},
    {"the static base URI of -q is the current directory", {"-q", "static-base-uri()"}, "", 0, "file://{cwd}/",
     nullptr},
    {"--base-uri", {"--base-uri", "http://example.com/x/", "{dir}/base.xq"}, "", 0, "http://example.com/x/",
     nullptr},
    {"a relative declared base URI is taken against the outer one",
     {"--base-uri", "http://example.com/x/", "-q", "declare base-uri \"y/z\"; static-base-uri()"}, "", 0,
     "http://example.com/x/y/z", nullptr},
    {"the context document", {"-i", "{dir}/doc.xml", "-q", "/list/x[2]/text()"}, "", 0, "b", nullptr},
    {"the context document from standard input", {"--context", "-", "-q", "string(/list)"}, "<list>x</list>", 0,
     "x", nullptr},
    {"the context document's URI is its file URI", {"-i", "{dir}/doc.xml", "-q", "document-uri(/)"}, "", 0,
     "file://{dir}/doc.xml", nullptr},
    {"nodes are written as XML", {"-i", "{dir}/doc.xml", "-q", "/list/x"}, "", 0, "<x>a</x><x>b</x>", nullptr},
    // External variables.
    {"-v binds an untyped value", {"-v", "x=5", "-q", "declare variable $x external; ($x + 1, $x eq \"5\")"}, "",
     0, "6 true", nullptr},
    {"-v needs no declaration", {"-v", "x=5", "-q", "$x"}, "", 0, "5", nullptr},
    {"-v with a namespace",
     {"-v", "Q{urn:a}x=1=2", "-q", "declare namespace a = \"urn:a\"; declare variable $a:x external; $a:x"}, "", 0,
     "1=2", nullptr},
    {"-e binds the value of an expression", {"-e", "y=(1, 2) ", "-q", "$y"}, "", 0, "1 2", nullptr},
    {"-d binds a document", {"-d", "doc={dir}/doc.xml", "-q", "$doc/list/x[1]/text()"}, "", 0, "a", nullptr},
    {"an external variable left unbound", {"-q", "declare variable $x external; $x"}, "", 1, "",
     "^<query>:1:1: error XPDY0002: "},
    {"an error in -e names the option", {"-e", "y=1 +", "-q", "$y"}, "", 1, "", "^-e y:1:4: error XPST0003: "},
    // Language.
    {"XPath has no let", {"--xpath", "-q", "let $x := 1 return $x"}, "", 1, "", "error XPST0003: "},
    {"the count clause needs the 3.0 level", {"-q", "for $x in (5, 6) count $c return $c"}, "", 1, "",
     "error XPST0003: "},
    {"--xquery3", {"--xquery3", "-q", "for $x in (5, 6) count $c return $c"}, "", 0, "1 2", nullptr},
    {"contains text needs the Full-Text extension", {"-q", "<a>b c</a> contains text \"c\""}, "", 1, "",
     "error XPST0003: "},
    {"--fulltext", {"--fulltext", "-q", "<a>b c</a> contains text \"c\""}, "", 0, "true", nullptr},
    {"full-text match options the engine cannot honour warn on standard error",
     {"--fulltext", "-q",
      "<a>b c</a> contains text \"c\" using stemming using diacritics insensitive using thesaurus default"
      " using language \"de\" using no wildcards"},
     "", 0, "true",
     "^<query>:1:36: warning: \"using stemming\" is taken as \"no stemming\".*\n"
     "<query>:1:51: warning: .*\n<query>:1:90: warning: .*\n<query>:1:104: warning: .*\n$"},
    {"--quiet silences the warnings",
     {"--quiet", "--fulltext", "-q", "<a>b c</a> contains text \"c\" using stemming"}, "", 0, "true", nullptr},
    // Output.
    {"--declaration", {"--declaration", "-q", "1"}, "", 0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n1",
     nullptr},
    {"--xml-version", {"--xml-version=1.1", "--declaration", "-q", "1"}, "", 0,
     "<?xml version=\"1.1\" encoding=\"UTF-8\"?>\n1", nullptr},
    {"--encoding writes references for what it lacks", {"--encoding", "US-ASCII", "-q", "\"caf\u00e9\""}, "", 0,
     "caf&#xE9;", nullptr},
    {"-o onto a device writes to it", {"-o", "/dev/null", "-q", "1"}, "", 0, "", nullptr},
    {"a failed query writes nothing", {"-q", "(1, xs:integer(\"x\"))"}, "", 1, "",
     "^<query>:1:5: error FORG0001: "},
    {"the code of an error is parsed out of its text", {"-q", "codepoints-to-string(0)"}, "", 1, "",
     "^<query>:1:1: error FOCH0001: Codepoint not legal\n$"},
    // A function the library writes in XQuery fails where the user called it, inlined or not.
    {"an error in a built-in function is the caller's", {"-q", "1,\n  max((1, \"a\"))"}, "", 1, "",
     "^<query>:2:3: error FORG0006: "},
    {"an error in a built-in function called at run time", {"--no-optimize", "--xquery3", "-q", "1,\n  data(abs#1)"},
     "", 1, "", "^<query>:2:3: error FOTY0013: "},
    // Running.
    {"--plan does not run the query", {"--plan", "-q", "declare variable $x external; $x"}, "", 0, nullptr,
     nullptr},
    {"--no-optimize", {"--no-optimize", "-q", "1 + 2"}, "", 0, "3", nullptr},
    {"--timing reports each step", {"--timing", "-q", "1"}, "", 0, "1",
     "^parse .* ms\ncompile .* ms\nrun .* ms\nserialise .* ms\n$"},
    {"--repeat writes the result once", {"--repeat", "3", "-q", "1"}, "", 0, "1", nullptr},
    // Trace output and timing reports go to standard error, one line each.
    {"fn:trace", {"-q", "trace((1, <a/>), \"t\"), 2"}, "", 0, "1<a/>2", "^<query>:1:1: trace t: 1 <a/>\n$"},
    {"fn:trace in a query file", {"{dir}/trace.xq"}, "", 0, "3", "^{dir}/trace.xq:2:3: trace n: 3\n$"},
    {"vantor:time", {"-q", "count(vantor:time((1 to 3), \"loop\"))"}, "", 0, "3",
     "^<query>:1:7: trace loop: PT[0-9.]+S\n$"},
    {"--quiet", {"--quiet", "-q", "trace(1, \"t\"), vantor:time(2, \"u\")"}, "", 0, "1 2", nullptr},
    {"--help", {"--help"}, "", 0, nullptr, nullptr},
    {"--version", {"--version"}, "", 0, nullptr, nullptr},
    // Errors of the command line.
    {"an unknown option", {"--frobnicate"}, "", 2, "", "^vantor: unknown option '--frobnicate'"},
    {"a missing argument", {"-q"}, "", 2, "", "^vantor: option '-q' needs an argument"},
    {"no query", {}, "", 2, "", "^vantor: no query given"},
    {"a query file and -q", {"{dir}/sum.xq", "-q", "1"}, "", 2, "", "use one"},
    {"two query files", {"a.xq", "b.xq"}, "", 2, "", "one query file only"},
    {"-v without a value", {"-v", "x", "-q", "1"}, "", 2, "", "^vantor: -v needs NAME=VALUE"},
    {"-v with a prefix", {"-v", "p:x=1", "-q", "1"}, "", 2, "", "has a prefix: write it as Q\\{uri\\}local"},
    {"--repeat 0", {"--repeat", "0", "-q", "1"}, "", 2, "", "needs a positive whole number"},
    {"--xml-version 2.0", {"--xml-version", "2.0", "-q", "1"}, "", 2, "", "is 1.0 or 1.1"},
    {"an unknown encoding", {"--encoding", "NO-SUCH", "-q", "1"}, "", 2, "", "^vantor: unknown encoding 'NO-SUCH'"},
    {"an argument to a switch", {"--plan=yes", "-q", "1"}, "", 2, "", "takes no argument"},
    {"query and document both on standard input", {"-", "-i", "-"}, "", 2, "", "cannot both come from"},
    // Errors of queries, documents and files.
    {"a syntax error", {"-q", "1 +"}, "", 1, "",
     "^<query>:1:4: error XPST0003: syntax error, unexpected <end of file>\n$"},
    {"an error in a query file", {"{dir}/late-error.xq"}, "", 1, "",
     "^{dir}/late-error.xq:2:3: error XPST0008: A variable called \\{\\}nope does not exist\n$"},
    {"a missing query file", {"{dir}/missing.xq"}, "", 1, "", "^vantor: cannot open query file '{dir}/missing.xq'"},
    {"a document that does not parse", {"-i", "{dir}/bad.xml", "-q", "."}, "", 1, "",
     "^{dir}/bad.xml:2:[0-9]+: error: "},
    {"a missing document", {"-i", "{dir}/missing.xml", "-q", "."}, "", 1, "", "^{dir}/missing.xml: error: "},
    {"a byte that is no UTF-8 is placed where it stands", {"-i", "{dir}/bad-utf8.xml", "-q", "."}, "", 1, "",
     "^{dir}/bad-utf8.xml:3:4: error: invalid byte"},
    {"an output file that cannot be made", {"-o", "{dir}/no/out.xml", "-q", "1"}, "", 1, "",
     "^vantor: cannot create a temporary file beside '{dir}/no/out.xml'"},
    // Stylesheets.
    {"the identity transform", {"--xslt", "-i", "{dir}/doc.xml", "{dir}/identity.xsl"}, "", 0,
     "<list><x>a</x><x>b</x></list>", nullptr},
    {"a stylesheet from standard input", {"--xslt", "-i", "{dir}/doc.xml", "-"},
     "<r xsl:version=\"2.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:value-of select=\"//x\"/></r>",
     0, "<r>a b</r>", nullptr},
    {"a stylesheet given with -q", {"--xslt", "-i", "{dir}/doc.xml", "-q",
     "<r xsl:version=\"2.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:value-of select=\"count(//x)\"/></r>"},
     "", 0, "<r>2</r>", nullptr},
    {"parameters keep their defaults", {"--xslt", "-i", "{dir}/doc.xml", "{dir}/params.xsl"}, "", 0,
     "<r n=\"2\" d=\"0\"/>", nullptr},
    {"-v converts to the parameter's type, -d binds a document",
     {"--xslt", "-i", "{dir}/doc.xml", "-v", "n=41", "-d", "d={dir}/doc.xml", "{dir}/params.xsl"}, "", 0,
     "<r n=\"42\" d=\"2\"/>", nullptr},
    {"-e binds a parameter", {"--xslt", "-i", "{dir}/doc.xml", "-e", "n=2 * 5", "{dir}/params.xsl"}, "", 0,
     "<r n=\"11\" d=\"0\"/>", nullptr},
    {"a value the parameter's type refuses", {"--xslt", "-i", "{dir}/doc.xml", "-v", "n=x", "{dir}/params.xsl"}, "",
     1, "", "^{dir}/params.xsl:2:[0-9]+: error FORG0001: "},
    {"--template starts at a named template, its prefix bound on the stylesheet",
     {"--xslt", "--template", "s:start", "{dir}/params.xsl"}, "", 0, "<start n=\"1\"/>", nullptr},
    {"--template with an unbound prefix", {"--xslt", "--template", "q:start", "{dir}/params.xsl"}, "", 1, "",
     "error XPST0081: No namespace for prefix 'q'"},
    {"without a source the rules need a context item", {"--xslt", "{dir}/params.xsl"}, "", 1, "",
     "^{dir}/params.xsl:1:[0-9]+: error XPDY0002: "},
    {"a stylesheet error at its file, line and column", {"--xslt", "-i", "{dir}/doc.xml", "{dir}/bad.xsl"}, "", 1, "",
     "^{dir}/bad.xsl:3:18: error XTSE0870: The xsl:value-of instruction has neither a select attribute nor a "
     "sequence constructor\n$"},
    {"--template needs --xslt", {"--template", "t", "-q", "1"}, "", 2, "", "^vantor: --template needs --xslt"},
};

// The rows share one fixture directory, so a new row must not change a file that a later one
// reads. The checks are of the EXPECT kind, so one failing row does not hide the rows after it.
TEST_F(ProgramTest, OptionsMessagesAndExitStatuses) {
  for (const OptionCase& c : optionCases) {
    SCOPED_TRACE(c.what);
    const ProgramRun r = run(c.args, c.input);
    EXPECT_EQ(r.status, c.status) << r.err;
    // The rows for --plan, --help and --version leave this null because their output is too long
    // or too variable to spell out. The tests below look at it in part.
    if (c.out != nullptr) {
      EXPECT_EQ(r.out, expand(c.out));
    }
    // Null does not mean the same here as for out: it demands silence on standard error, so an
    // unexpected warning fails the row.
    if (c.err == nullptr) {
      EXPECT_EQ(r.err, "");
    } else {
      // A search, not a full match, so a pattern without anchors may match anywhere in the
      // message. The placeholders have to be replaced before the regex is built, because a brace
      // opens a repetition in its syntax; patterns that mean a real brace escape it.
      EXPECT_TRUE(std::regex_search(r.err, std::regex(expand(c.err)))) << r.err;
    }
    if (c.status == 2) {
      EXPECT_TRUE(std::regex_search(r.err, std::regex(usageHint))) << r.err;
    }
    // The code is to be printed in the program's own form, as in "error FOCH0001: ...". A message
    // that still contains "[err:" would show it in a second, raw form.
    if (c.status == 1) {
      EXPECT_EQ(r.err.find("[err:"), std::string::npos) << r.err;
    }
  }
}

TEST_F(ProgramTest, HelpAndVersionSayWhatTheyShould) {
  const ProgramRun help = run({"--help"});
  // Searching backwards from position 0 can match only at the very start, so this tests that the
  // help begins with the usage line.
  EXPECT_EQ(help.out.rfind("Usage: vantor [options] QUERY-FILE\n", 0), 0u) << help.out;
  for (const char* option :
       {"--context", "-v NAME=VALUE", "--xpath", "--fulltext", "--xslt", "--template", "--update", "--output", "--plan",
        "--repeat"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  // Here the whole output has to match: three numbers separated by dots and one line break, with
  // nothing before or after.
  EXPECT_TRUE(std::regex_match(run({"--version"}).out, std::regex("vantor [0-9]+\\.[0-9]+\\.[0-9]+\n")));
}

// Each case starts from the same doc.xml and no put.xml. The run is then judged by its status, its
// messages and what doc.xml holds afterwards.
TEST_F(ProgramTest, UpdateWritesChangedDocumentsAndAFailedQueryNone) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    int status;
    /// doc.xml afterwards; null: as it was.
    const char* document;
    /// A regular expression searched in standard error; null: it must be empty.
    const char* err;
  } cases[] = {
      {"the context document changes in place",
       {"--update", "-i", "{dir}/doc.xml", "-q", "insert node <x>c</x> into /list, delete node /list/x[1]"}, 0,
       "<list><x>b</x><x>c</x></list>", nullptr},
      {"fn:put writes a new file",
       {"--update", "--base-uri", "file://{dir}/", "-q", "put(doc('doc.xml')/list/x[1], 'put.xml')"}, 0, nullptr,
       nullptr},
      {"an error after the updates writes nothing",
       {"--update", "-i", "{dir}/doc.xml", "-q", "insert node <x/> into /list, error()"}, 1, nullptr,
       "error FOER0000"},
      {"a target no file can take writes nothing",
       {"--update", "-i", "{dir}/doc.xml", "-q", "rename node /list as 'l', put(<p/>, 'file://{dir}/no/p.xml')"}, 1,
       nullptr, "error: Writing to URI \"file://{dir}/no/p.xml\" failed"},
      {"without --update an updating query is a syntax error", {"-i", "{dir}/doc.xml", "-q", "delete node /list"},
       1, nullptr, "error XPST0003"},
      {"--update is not for XPath", {"--update", "--xpath", "-q", "1"}, 2, nullptr, "--update is for XQuery"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case edits this file in place, so it is written afresh each time. Otherwise later
    // cases would start from the changed list and the comparison with the original text would
    // fail.
    write("doc.xml", "<list><x>a</x><x>b</x></list>");
    // The error code overload does not throw. Before most of the cases there is no put.xml to
    // remove, and that is not a failure of the test.
    std::error_code ignored;
    fs::remove(dir_ / "put.xml", ignored);
    const ProgramRun r = run(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    const std::string document = read("doc.xml");
    // An unchanged document is compared byte for byte. A changed one only has to contain the
    // expected elements, which leaves room for whatever the program writes around them, such as an
    // XML declaration.
    if (c.document == nullptr) {
      EXPECT_EQ(document, "<list><x>a</x><x>b</x></list>");
    } else {
      EXPECT_NE(document.find(c.document), std::string::npos) << document;
    }
    if (c.err == nullptr) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_TRUE(std::regex_search(r.err, std::regex(expand(c.err)))) << r.err;
    }
  }
  // The loop deletes put.xml before each case that follows the one writing it, so the query runs
  // once more to have a file to read. The base URI ends in a slash, which makes both relative
  // names resolve inside the fixture directory.
  ASSERT_EQ(run({"--update", "--base-uri", "file://{dir}/", "-q", "put(doc('doc.xml')/list/x[1], 'put.xml')"}).status, 0);
  EXPECT_NE(read("put.xml").find("<x>a</x>"), std::string::npos);
  // The twelve files of SetUp and put.xml, in sorted order. Any temporary file left by one of the
  // runs above, failed ones included, would show up as an extra name. A fixture added to SetUp has
  // to be added here too.
  EXPECT_EQ(entries(), (std::vector<std::string>{"bad-utf8.xml", "bad.xml", "bad.xsl", "base.xq", "doc.xml",
                                                 "identity.xsl", "late-error.xq", "latin1.xq", "not-utf8.xq",
                                                 "params.xsl", "put.xml", "sum.xq", "trace.xq"}));
}

// The external variable is deliberately left unbound. Running this query would end in XPDY0002, so
// getting a plan shows that the query was compiled and not run.
TEST_F(ProgramTest, PlanIsTheQueryPlanXML) {
  const ProgramRun r = run({"--plan", "-q", "declare variable $x external; $x"});
  EXPECT_EQ(r.out.rfind("<XQuery>", 0), 0u) << r.out;
  // The braces are part of the printed name and stand for an empty namespace. They are no
  // placeholder, since output is not passed through expand.
  EXPECT_NE(r.out.find("<Variable name=\"{}x\"/>"), std::string::npos) << r.out;
}

TEST_F(ProgramTest, OutputFileIsReplacedOnlyWhenTheQuerySucceeds) {
  write("out.xml", "old");
  // An unusual mode makes the later check meaningful: a file from mkstemp has 0600, and a new file
  // under the common umask 022 has 0644, so 0640 can only come from the replaced file.
  chmod((dir_ / "out.xml").c_str(), 0640);
  // Taken after out.xml exists, so that any difference later is a file the program left behind.
  const std::vector<std::string> files = entries();
  ProgramRun r = run({"-o", "{dir}/out.xml", "-i", "{dir}/doc.xml", "-q", "/list/x[1]"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read("out.xml"), "<x>a</x>");
  struct stat status;
  ASSERT_EQ(stat((dir_ / "out.xml").c_str(), &status), 0);
  // The mask removes the file type bits that st_mode also carries and keeps the permissions.
  EXPECT_EQ(status.st_mode & 0777, 0640u);

  // The error comes after the first item has gone to the serialiser.
  r = run({"-o", "{dir}/out.xml", "-i", "{dir}/doc.xml", "-q", "(/list/x[2], xs:integer(\"x\"))"});
  EXPECT_EQ(r.status, 1) << r.err;
  // The file must still hold the result of the first run. Had the output gone straight to it, the
  // element with "b" would be there instead.
  EXPECT_EQ(read("out.xml"), "<x>a</x>");
  EXPECT_EQ(entries(), files);

  // A stylesheet that fails to compile, or while it runs.
  r = run({"--xslt", "-o", "{dir}/out.xml", "-i", "{dir}/doc.xml", "{dir}/bad.xsl"});
  EXPECT_EQ(r.status, 1) << r.err;
  r = run({"--xslt", "-o", "{dir}/out.xml", "-i", "{dir}/doc.xml", "-v", "n=x", "{dir}/params.xsl"});
  EXPECT_EQ(r.status, 1) << r.err;
  // One check serves both failed transforms, since neither may touch the file.
  EXPECT_EQ(read("out.xml"), "<x>a</x>");
}

// Renaming a finished file onto the given path would turn the link into a regular file and leave
// its target old. The test therefore checks both that the link survives and that the target has
// the new text.
TEST_F(ProgramTest, OutputFileIsWrittenThroughALink) {
  write("target.xml", "old");
  fs::create_symlink(dir_ / "target.xml", dir_ / "link.xml");
  const ProgramRun r = run({"-o", "{dir}/link.xml", "-q", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.xml"));
  EXPECT_EQ(read("target.xml"), "1");
}

// Ten nested loops over ten values: far more than any test waits for, and
// the where clause needs every variable, so no rewrite can shorten it.
const char endlessQuery[] =
    "for $a in (1, 2, 3, 4, 5, 6, 7, 8, 9, 10), $b in (1, 2, 3, 4, 5, 6, 7, 8, 9, 10),"
    " $c in (1, 2, 3, 4, 5, 6, 7, 8, 9, 10), $d in (1, 2, 3, 4, 5, 6, 7, 8, 9, 10),"
    " $e in (1, 2, 3, 4, 5, 6, 7, 8, 9, 10), $f in (1, 2, 3, 4, 5, 6, 7, 8, 9, 10),"
    " $g in (1, 2, 3, 4, 5, 6, 7, 8, 9, 10), $h in (1, 2, 3, 4, 5, 6, 7, 8, 9, 10),"
    " $i in (1, 2, 3, 4, 5, 6, 7, 8, 9, 10), $j in (1, 2, 3, 4, 5, 6, 7, 8, 9, 10)"
    " where $a + $b + $c + $d + $e + $f + $g + $h + $i + $j = 0 return $a";

TEST_F(ProgramTest, InterruptStopsTheQueryWithoutOutput) {
  write("out.xml", "old");
  // Lists the directory with out.xml in it, so the comparison at the end finds a temporary file
  // that the interrupted run did not remove.
  const std::vector<std::string> files = entries();
  // --timing reports the compile step before the run starts: the signal
  // then lands in the running query.
  const ProgramRun r = run({"--timing", "-o", "{dir}/out.xml", "-q", endlessQuery}, "", "compile");
  // 128 + 2, the number of SIGINT. ProgramRun reports the same value whether the program exits
  // with 130 itself or is ended by the signal.
  EXPECT_EQ(r.status, 130) << r.err;
  EXPECT_EQ(r.out, "");
  // The report of the run step is written when that step is complete. Its absence shows that the
  // query was cut off and did not finish before the signal.
  EXPECT_EQ(r.err.find("run "), std::string::npos) << r.err;
  EXPECT_EQ(read("out.xml"), "old");
  EXPECT_EQ(entries(), files);
}

// Each query spends its time in one loop that may run long; a single Ctrl-C
// must stop it (the program's fallback to a second signal never comes).
TEST_F(ProgramTest, InterruptStopsEveryLongLoop) {
  // Two million elements of 8 bytes make a document of about 16 MB, meant to keep the loader busy
  // when the signal arrives.
  std::string document = "<r>";
  for (int i = 0; i < 2000000; ++i) document += "<a>x</a>";
  write("big.xml", document + "</r>");
  const struct {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      // A bare range is counted from its ends: the filter makes the count read every item.
      {"count over a filtered range", {"-q", "count((1 to 1000000000000)[. mod 2 = 0])"}},
      {"sum over a range", {"-q", "sum(1 to 1000000000000)"}},
      {"reverse", {"-q", "count(reverse(1 to 1000000000))"}},
      {"order by", {"-q", "(for $i in 1 to 100000000 order by -$i return $i)[1]"}},
      {"output straight to the serialiser", {"-o", "{dir}/out.xml", "-q", "1 to 1000000000000"}},
      {"regex matching", {"-q", "matches(string-join(for $i in 1 to 500000 return 'ab', ''), '(.{0,500})*z')"}},
      {"document loading", {"-i", "{dir}/big.xml", "-q", "count(//a)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Added to each case because the signal is triggered by the word "compile" in the timing
    // report. Without the option that text would not appear and the query would run on.
    std::vector<std::string> args{"--timing"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramRun r = run(args, "", "compile");
    EXPECT_EQ(r.status, 130) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // Unlike in the test before, no out.xml existed beforehand. The interrupted run with -o must
  // therefore not have created one, not even with part of the range in it.
  EXPECT_FALSE(fs::exists(dir_ / "out.xml"));
}

// Failures that are no query error still end in a message and status 1.
TEST_F(ProgramTest, ResourceLimitsEndInTheirError) {
  write("out.xml", "old");
  const std::string sparse = (dir_ / "sparse.txt").string();
  {
    // Only creates the file. The inner block closes the stream before the file is resized by name.
    std::ofstream file(sparse);
  }
  // 2 * 2^30 = 2147483648 bytes, twice the limit of 1073741824 that the message names. Where the
  // file system supports holes this takes almost no disk space. The wide type is needed because
  // the shift would overflow an int.
  fs::resize_file(sparse, std::uintmax_t{2} << 30);
  const struct {
    const char* what;
    std::vector<std::string> args;
    // Not null in any row: each case here must fail with status 1 and a message that matches.
    const char* err;
  } cases[] = {
      {"unparsed-text of a huge file", {"--xquery3", "-o", "{dir}/out.xml", "-q", "unparsed-text('{dir}/sparse.txt')"},
       "error FOUT1170: The resource \"[^\"]*sparse.txt\" is larger than the limit of 1073741824 bytes"},
      {"a huge document", {"-o", "{dir}/out.xml", "-i", "{dir}/sparse.txt", "-q", "."},
       "sparse.txt: error FODC0002: The resource .* is larger than the limit"},
      {"a regex with a repetition past the limit", {"-o", "{dir}/out.xml", "-q", "matches('a', 'a{2147483647}')"},
       "error VANTOR: The regular expression repeats more than this implementation can match"},
      {"fn:error with a code of another namespace", {"-q", "error(QName('urn:x', 'my:bad'), 'no')"},
       "^<query>:1:1: error my:bad: no\n$"},
      {"fn:error with a code without a prefix", {"-q", "error(QName('urn:x', 'bad'), 'no')"},
       "^<query>:1:1: error Q\\{urn:x\\}bad: no\n$"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramRun r = run(c.args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(std::regex_search(r.err, std::regex(expand(c.err)))) << r.err;
  }
  // Three of the rows name this file as their output, and none of them may have replaced it.
  EXPECT_EQ(read("out.xml"), "old");
}

// The network stays shut unless the command line opens it, and then every wait is bounded.
TEST_F(ProgramTest, TheNetworkIsReadOnlyWithTheFlag) {
  // Two replies, in the order in which the two successful rows ask for them: first the document,
  // then the plain text. The row without --network comes before them and must fail without a
  // connection.
  const vt::LoopbackServer server({"HTTP/1.0 200 OK\r\n\r\n<a>far</a>", "HTTP/1.0 200 OK\r\n\r\nfar text"});
  // Has no reply to give, so a request to it can end only through the time-out, which that row
  // sets to 200 ms.
  const vt::LoopbackServer silent;
  const struct {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* out;
    // Unlike in the option table, neither this nor out may be null, since both are used below
    // without a check. The pattern is not expanded either, so "{dir}" has no meaning in it.
    const char* err;
  } cases[] = {
      {"shut by default", {"-q", "doc('" + server.url("/a.xml") + "')"}, 1, "",
       "error FODC0002: .* is not read: network access is turned off"},
      {"a document", {"--network", "-q", "doc('" + server.url("/a.xml") + "')/a/string()"}, 0, "far", ""},
      {"unparsed text", {"--network", "--xquery3", "-q", "unparsed-text('" + server.url("/t.txt") + "')"}, 0,
       "far text", ""},
      {"a server that never answers", {"--network", "--network-timeout", "200", "-q", "doc('" + silent.url() + "')"},
       1, "", "error FODC0002: .* is not read: the server did not answer within 200 ms"},
      {"no time-out", {"--network-timeout", "0", "-q", "1"}, 2, "", "needs a positive whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramRun r = run(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_TRUE(std::regex_search(r.err, std::regex(c.err))) << r.err;
  }
}

}  // namespace
