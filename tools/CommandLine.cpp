// Reading the vantor program's command line.
#include "CommandLine.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Turns argv into a CommandLine by way of a table of options. CommandLine::read walks the words
// once, looks each option up with findOption and hands it to apply, which stores it in the line or
// refuses its argument. Words that are no option are gathered apart, and checkComplete judges them
// together with the finished line, since options may come in any order. A refusal at any stage is
// a UsageError carrying the message.
const char usage[] =
    "Usage: vantor [options] QUERY-FILE\n"
    "       vantor [options] -q QUERY-TEXT\n"
    "       vantor --xslt [options] -i SOURCE STYLESHEET\n"
    "       vantor --debug [options] QUERY-FILE\n"
    "Runs an XQuery (or XPath) query or an XSLT 2.0 stylesheet and writes its result as XML.\n"
    "QUERY-FILE may be - for standard input.\n"
    "\n"
    "Input:\n"
    "  -q, --query TEXT      the query text itself instead of a file\n"
    "  -i, --context FILE    the document parsed from FILE is the context item (- for standard input)\n"
    "      --base-uri URI    the static base URI (default: the query file's location)\n"
    "  -v NAME=VALUE         bind external variable $NAME to VALUE as xs:untypedAtomic\n"
    "  -e NAME=EXPR          bind $NAME to the value of the XQuery expression EXPR\n"
    "  -d NAME=FILE          bind $NAME to the document parsed from FILE\n"
    "                        (NAME is a local name or Q{uri}local)\n"
    "\n"
    "Language:\n"
    "      --xpath           the query is XPath, not XQuery\n"
    "      --xquery3         the 3.0 level of the language\n"
    "      --fulltext        the Full-Text extension (\"contains text\")\n"
    "      --xslt            the query is an XSLT 2.0 stylesheet; -i gives the source document\n"
    "                        and -v, -e, -d bind its global xsl:params\n"
    "      --template QNAME  start the stylesheet at this named template (prefix as bound\n"
    "                        on the stylesheet element)\n"
    "      --update          the Update Facility, on the DOM node store: after an updating\n"
    "                        query every changed document read from a file (the context\n"
    "                        document included) and every fn:put target is written to its\n"
    "                        file: URI through a temporary file renamed over it; a failed\n"
    "                        query writes no file\n"
    "\n"
    "Output:\n"
    "  -o, --output FILE     write the result to FILE, replaced only when the query succeeds\n"
    "      --encoding NAME   the output encoding (default UTF-8)\n"
    "      --xml-version V   the output XML version, 1.0 (default) or 1.1\n"
    "      --declaration     begin the output with an XML declaration\n"
    "\n"
    "Running:\n"
    "      --plan            print the query plan as XML instead of running the query\n"
    "      --no-optimize     no partial evaluation and no document projection\n"
    "      --timing          print parse, compile, run and serialise times to standard error\n"
    "      --quiet           no fn:trace or vantor:time output and no warnings on standard error\n"
    "      --repeat N        run the compiled query N times (output once)\n"
    "      --network         let documents, DTDs, entities and unparsed text be read over http:\n"
    "      --network-timeout MS  how long a connection or read may wait (default 10000)\n"
    "      --debug           run the query under the interactive debugger, commands read\n"
    "                        from standard input (type 'help' at its prompt)\n"
    "  -h, --help            print this help\n"
    "      --version         print the version\n"
    "\n"
    "Exit status: 0 success, 1 query or document error, 2 bad command line, 130 interrupted.\n";

/// One option of the table: its spellings and whether it takes an argument.
struct OptionSpec {
  const char* shortName;  // null: long only
  // Null for -v, -e and -d, which have only a short spelling.
  const char* longName;
  bool takesArgument;
};

// Each row needs a branch in apply, which goes by the long name, or by the short one where there
// is no long one. A row without a branch would be accepted and then do nothing.
const OptionSpec options[] = {
    {"-q", "--query", true},      {"-i", "--context", true},     {nullptr, "--base-uri", true},
    {"-v", nullptr, true},        {"-e", nullptr, true},         {"-d", nullptr, true},
    {nullptr, "--xpath", false},  {nullptr, "--xquery3", false}, {"-o", "--output", true},
    {nullptr, "--encoding", true}, {nullptr, "--xml-version", true}, {nullptr, "--declaration", false},
    {nullptr, "--plan", false},   {nullptr, "--no-optimize", false}, {nullptr, "--timing", false},
    {nullptr, "--quiet", false},  {nullptr, "--repeat", true},  {"-h", "--help", false},       {nullptr, "--version", false},
    {nullptr, "--fulltext", false}, {nullptr, "--xslt", false},  {nullptr, "--template", true},
    {nullptr, "--update", false},
    {nullptr, "--network", false}, {nullptr, "--network-timeout", true},
    {nullptr, "--debug", false},
};

// Matches whole spellings only: no abbreviated long names and no short options run together, so
// "-oresult.xml" is unknown. The null tests come first because a std::string must not be compared
// with a null pointer.
const OptionSpec* findOption(const std::string& name) {
  for (const OptionSpec& spec : options) {
    if ((spec.shortName != nullptr && name == spec.shortName) || (spec.longName != nullptr && name == spec.longName))
      return &spec;
  }
  return nullptr;
}

// Takes an unsigned char because a signed one would make bytes from 0x80 up negative, and they
// would fail the last test. Those bytes belong to UTF-8 sequences and are let through here.
bool isNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool isNameChar(unsigned char c) {
  return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// An NCName as far as bytes tell; the engine checks the characters beyond ASCII.
bool isNCName(const std::string& s) {
  // Digits, "-" and "." may follow but not lead: "a-1" passes, while "1a" and the empty string
  // fail.
  if (s.empty() || !isNameStart(static_cast<unsigned char>(s[0]))) return false;
  for (const char c : s) {
    if (!isNameChar(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Splits at the first "=" that can end the name, so the value may hold more of them or be empty:
// "x=a=b" binds x to "a=b". For "Q{u=1}x=5" the brace is at 5 and the "=" at 7, which gives the
// uri "u=1", the local name "x" and the value "5".
VariableOption readVariable(const std::string& option, VariableOption::Kind kind, const std::string& argument) {
  // A URI may hold "=", so the name's end is looked for after its closing brace.
  std::size_t from = 0;
  if (argument.compare(0, 2, "Q{") == 0) {
    const std::size_t close = argument.find('}');
    // Without a closing brace `from` stays 0 and the whole name is taken as local. "Q{u=1" then
    // yields the name "Q{u", which isNCName refuses because of its brace.
    if (close != std::string::npos) from = close;
  }
  const std::size_t equals = argument.find('=', from);
  if (equals == std::string::npos) {
    const char* what = kind == VariableOption::DOCUMENT ? "FILE" : kind == VariableOption::EXPRESSION ? "EXPR" : "VALUE";
    throw UsageError(option + " needs NAME=" + what + ", got '" + argument + "'");
  }
  VariableOption variable{kind, argument.substr(0, equals), "", "", argument.substr(equals + 1)};
  // A `from` other than 0 means the closing brace was found. The search for "=" began there, so
  // the brace lies inside the name and both substrings are in range.
  if (variable.name.compare(0, 2, "Q{") == 0 && from != 0) {
    variable.uri = variable.name.substr(2, from - 2);
    variable.local = variable.name.substr(from + 1);
  } else {
    variable.local = variable.name;
  }
  // A name such as "p:x" fails because of its colon and gets the more helpful message; the command
  // line has no way to bind a prefix.
  if (!isNCName(variable.local)) {
    if (variable.name.find(':') != std::string::npos && variable.name.compare(0, 2, "Q{") != 0)
      throw UsageError("variable name '" + variable.name + "' has a prefix: write it as Q{uri}local");
    throw UsageError("'" + variable.name + "' is not a variable name");
  }
  return variable;
}

// Reads a decimal number of at least 1 for --repeat and --network-timeout, and raises UsageError
// for anything it refuses.
unsigned long readCount(const std::string& option, const std::string& argument) {
  // strtoul reports overflow through errno but does not clear it on success, so an old value would
  // look like a failure.
  errno = 0;
  char* end = nullptr;
  const unsigned long count = std::strtoul(argument.c_str(), &end, 10);
  // `end` stops at the first character that is not part of the number, so "12x" is refused. The
  // test for 0 also catches text with no digits at all, for which strtoul returns 0.
  if (argument.empty() || argument[0] == '-' || *end != 0 || errno != 0 || count == 0)
    throw UsageError(option + " needs a positive whole number, got '" + argument + "'");
  return count;
}

// `written` is the spelling the user typed and serves the messages only. A repeated option
// replaces the earlier value, except that a second query text is refused and variables add up.
void apply(CommandLine& line, const OptionSpec& spec, const std::string& written, const std::string& argument) {
  // Going by the long name where there is one lets "-q" and "--query" share a branch.
  const std::string name = spec.longName != nullptr ? spec.longName : spec.shortName;
  if (name == "--query") {
    // The flag is tested, not the text, so that an empty query text still counts as given.
    if (line.haveQueryText) throw UsageError("the query text is given twice");
    line.haveQueryText = true;
    line.queryText = argument;
  } else if (name == "--context") {
    line.contextFile = argument;
  } else if (name == "--base-uri") {
    line.baseURI = argument;
  } else if (name == "-v") {
    // Variables keep the order of the command line. Two bindings of the same name are both stored;
    // nothing here compares them.
    line.variables.push_back(readVariable(written, VariableOption::VALUE, argument));
  } else if (name == "-e") {
    line.variables.push_back(readVariable(written, VariableOption::EXPRESSION, argument));
  } else if (name == "-d") {
    line.variables.push_back(readVariable(written, VariableOption::DOCUMENT, argument));
  } else if (name == "--xpath") {
    line.xpath = true;
  } else if (name == "--xquery3") {
    line.xquery3 = true;
  } else if (name == "--fulltext") {
    line.fulltext = true;
  } else if (name == "--xslt") {
    line.xslt = true;
  } else if (name == "--template") {
    // An empty name must not get through: checkComplete takes an empty templateName to mean that
    // --template was not given.
    if (argument.empty()) throw UsageError(written + " needs a template name");
    line.templateName = argument;
  } else if (name == "--update") {
    line.update = true;
  } else if (name == "--output") {
    // An empty outputFile stands for standard output, so an empty argument would silently send the
    // result there.
    if (argument.empty()) throw UsageError(written + " needs a file name");
    line.outputFile = argument;
  } else if (name == "--encoding") {
    line.encoding = argument;
  } else if (name == "--xml-version") {
    // Compared as text, so "1" and "1.10" are refused too.
    if (argument != "1.0" && argument != "1.1") throw UsageError(written + " is 1.0 or 1.1, not '" + argument + "'");
    line.xmlVersion = argument;
  } else if (name == "--declaration") {
    line.declaration = true;
  } else if (name == "--plan") {
    line.plan = true;
  } else if (name == "--no-optimize") {
    line.noOptimize = true;
  } else if (name == "--timing") {
    line.timing = true;
  } else if (name == "--quiet") {
    line.quiet = true;
  } else if (name == "--repeat") {
    line.repeat = readCount(written, argument);
    // Kept apart from the count because "--repeat 1" equals the default, and checkDebugging must
    // refuse it all the same.
    line.repeatGiven = true;
  } else if (name == "--network") {
    line.network = true;
  } else if (name == "--network-timeout") {
    const unsigned long ms = readCount(written, argument);
    // Tested before the cast, while the value is still an unsigned long. Where that type has 64
    // bits, 4294967297 would otherwise shrink to 1 in a 32-bit unsigned.
    if (ms > 3600000) throw UsageError(written + " is at most 3600000 ms, got '" + argument + "'");
    line.networkTimeout = static_cast<unsigned>(ms);
  } else if (name == "--help") {
    // Only noted here. The words after it are still read, so an unknown option later on the line
    // is an error even with --help.
    line.help = true;
  } else if (name == "--version") {
    line.version = true;
  } else if (name == "--debug") {
    line.debug = true;
  }
}

// The debugger reads its commands from standard input and writes results
// itself, so nothing else may read the one or redirect the other.
void checkDebugging(const CommandLine& line) {
  if (line.haveQueryText) throw UsageError("--debug needs a query file, not -q");
  if (line.queryFile == "-") throw UsageError("--debug reads its commands from standard input: the query cannot come from it");
  if (line.contextFile == "-")
    throw UsageError("--debug reads its commands from standard input: the context document cannot come from it");
  for (const VariableOption& variable : line.variables) {
    // Only a document's value is a file name. In "-v x=-" the dash is plain text and is allowed.
    if (variable.kind == VariableOption::DOCUMENT && variable.value == "-")
      throw UsageError("--debug reads its commands from standard input: -d " + variable.name + " cannot come from it");
  }
  if (!line.outputFile.empty()) throw UsageError("--debug writes results to standard output: -o cannot be used with it");
  if (line.plan) throw UsageError("--plan cannot be used with --debug (its queryplan command prints plans)");
  if (line.repeatGiven) throw UsageError("--repeat cannot be used with --debug");
  if (line.update) throw UsageError("--update cannot be used with --debug");
}

// Judges what no single option can tell by itself. It needs queryFile already set from the
// positional words, and it does not change the line.
void checkComplete(const CommandLine& line, const std::vector<std::string>& positional) {
  if (positional.size() > 1) throw UsageError("one query file only, got '" + positional[0] + "' and '" + positional[1] + "'");
  if (line.haveQueryText && !positional.empty())
    throw UsageError("a query file and -q both give the query; use one");
  // With the test before it, this leaves exactly one source for the query: one file or the -q
  // text.
  if (!line.haveQueryText && positional.empty()) throw UsageError("no query given");
  if (line.update && line.xpath) throw UsageError("--update is for XQuery, not --xpath");
  if (line.queryFile == "-" && line.contextFile == "-")
    throw UsageError("the query and the context document cannot both come from standard input");
  if (!line.templateName.empty() && !line.xslt) throw UsageError("--template needs --xslt");
  if (line.xslt && line.xpath) throw UsageError("--xslt and --xpath cannot be combined");
  // Comes last, so the debugger's own limits are checked on a line that already has one query and
  // no clash among the general options.
  if (line.debug) checkDebugging(line);
}

}  // namespace

// The text has static storage: it stays valid for the whole run and the caller must not free it.
const char* usageText() {
  return usage;
}

CommandLine CommandLine::read(int argc, const char* const* argv) {
  CommandLine line;
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A lone "-" is a file name here, meaning standard input. Once "--" has been seen, every
    // further word lands here, even one with a leading dash.
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string written = arg;
    std::string argument;
    bool inlineArgument = false;
    // Only a long option is split, and at its first "=": "--base-uri=a=b" has the argument "a=b".
    // A short option is looked up whole, so "-vx=1" is unknown and "-v x=1" is the way to write
    // it.
    const std::size_t equals = arg.find('=');
    if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
      written = arg.substr(0, equals);
      argument = arg.substr(equals + 1);
      // Recorded separately because the argument may be empty: "--encoding=" gives an empty name
      // and must not swallow the next word.
      inlineArgument = true;
    }
    const OptionSpec* spec = findOption(written);
    if (spec == nullptr) throw UsageError("unknown option '" + written + "'");
    if (!spec->takesArgument && inlineArgument) throw UsageError("option '" + written + "' takes no argument");
    if (spec->takesArgument && !inlineArgument) {
      if (i + 1 >= argc) throw UsageError("option '" + written + "' needs an argument");
      // The next word is taken whatever it looks like, so "-o --plan" names an output file
      // "--plan". Advancing i keeps the loop from reading it again.
      argument = argv[++i];
    }
    apply(line, *spec, written, argument);
  }
  // Leaves before queryFile is set and before checkComplete, so --help works without a query. On
  // such a line only help and version should be acted on.
  if (line.help || line.version) return line;
  // Has to come before checkComplete, which compares queryFile with "-".
  if (!positional.empty()) line.queryFile = positional[0];
  checkComplete(line, positional);
  return line;
}
