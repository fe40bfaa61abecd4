// The query-test file format: cases of query text with directives and an
// expected serialisation or error, read from tests/queries/<area>/*.xqt.
#pragma once

#include <string>
#include <vector>

namespace vt {

/// `bind $name literal`: an external variable and the literal it holds.
struct QueryBinding {
  std::string name;
  std::string literal;
};

/// One `case` of a file.
struct QueryCase {
  std::string name;
  /// The line of its `case` line.
  int line = 0;
  /// A file of tests/data loaded as the context item; empty for none.
  std::string contextFile;
  /// `base <folder>`: a folder of tests/data whose file URI is the static
  /// base URI, so that fn:doc finds its files by name; empty for none.
  std::string baseDir;
  /// The `language` words as language bits.
  unsigned int language = 0;
  std::vector<QueryBinding> bindings;
  /// `template <name>`: a stylesheet starts at this named template.
  std::string templateName;
  /// `plan`: the expected block is the query plan of the parsed tree (no
  /// pass run), not the result; nothing is evaluated.
  bool plan = false;
  /// `optimized plan`: the plan after every pass of the default chain.
  bool optimizedPlan = false;
  std::string query;
  /// `store dom`: the case runs on the DOM store alone.
  bool domOnly = false;
  /// The queries after each `then` line, run one after another in contexts
  /// of their own; the expected block is the last one's. With a `base`
  /// folder, the steps work on a scratch copy of it, so each sees the
  /// files as the previous step left them.
  std::vector<std::string> thenQueries;
  /// Set for `error CODE "part of reason"`.
  bool expectError = false;
  std::string errorCode;
  std::string errorReasonPart;
  /// The serialisation, trailing blank lines dropped.
  std::string expected;
};

/// A parsed file; `problem` is set (with its line) when the file breaks the
/// format, and then no case of it runs.
struct QueryFile {
  std::string path;
  std::vector<QueryCase> cases;
  std::string problem;
  int problemLine = 0;
};

/// Reads `path`; the format is described in STYLE.md (query-level tests).
QueryFile readQueryFile(const std::string& path);

}  // namespace vt
