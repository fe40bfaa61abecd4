// The options of the vantor program and the reader that turns argv into them.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

/// A command line the program refuses: the message is one line, without the
/// program's name; the program exits with status 2.
class UsageError : public std::runtime_error {
public:
  explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

/// An external variable given on the command line. `name` is a local name or
/// `Q{uri}local`, already split into `uri` (empty for none) and `local`.
struct VariableOption {
  enum Kind { VALUE, EXPRESSION, DOCUMENT };
  Kind kind;
  std::string name;
  std::string uri;
  std::string local;
  /// The untyped value, the expression text or the document's file.
  std::string value;
};

/// Everything the command line says; defaults are the program's.
struct CommandLine {
  /// The query file, "-" for standard input; empty with `-q`.
  std::string queryFile;
  bool haveQueryText = false;
  std::string queryText;
  /// The document that becomes the context item, "-" for standard input.
  std::string contextFile;
  std::string baseURI;
  std::vector<VariableOption> variables;
  bool xpath = false;
  bool xquery3 = false;
  bool fulltext = false;
  /// The query is an XSLT 2.0 stylesheet; -v, -e and -d bind its global parameters.
  bool xslt = false;
  /// --template: the lexical QName of the named template to start at.
  std::string templateName;
  bool update = false;
  /// Empty for standard output.
  std::string outputFile;
  std::string encoding = "UTF-8";
  std::string xmlVersion = "1.0";
  bool declaration = false;
  bool plan = false;
  bool noOptimize = false;
  bool timing = false;
  /// No trace output and no warnings on standard error.
  bool quiet = false;
  unsigned long repeat = 1;
  /// Whether http: resources may be read, and how long each wait may be.
  bool network = false;
  unsigned networkTimeout = 10000;
  bool repeatGiven = false;
  /// The query runs under the interactive debugger, driven from standard input.
  bool debug = false;
  bool help = false;
  bool version = false;

  /// Reads argv[1..argc-1]. Options may come in any order before or after
  /// the query file; "--" ends them; long options take "--name=value" or
  /// "--name value". Raises `UsageError` for an unknown option, a missing
  /// or malformed argument, or a missing or doubled query (unless --help or
  /// --version is given).
  static CommandLine read(int argc, const char* const* argv);
};

/// The usage text printed by --help.
const char* usageText();
