// Reader of the query-test files.
#include "QueryFile.hpp"

#include <vantor/context/VantorEnums.hpp>

#include <fstream>
#include <sstream>

namespace vt {

namespace {

// Turns the lines of a query-test file into cases with a small state machine. Lines go one at a
// time to a reader, which moves from directives to query text, then past the separator to the
// expected block, and stores a case only when the next one starts or the file ends. The first
// problem stops the reading and discards the cases already collected. Callers therefore get either
// all the cases or a problem with its line number.
const char separator[] = "----";

// A line shorter than the prefix simply does not match, as compare clamps the count to the line's
// length.
bool startsWith(const std::string& line, const std::string& prefix) {
  return line.compare(0, prefix.size(), prefix) == 0;
}

// Dropping "\r" as well lets files with Windows line ends match the keywords. Leading blanks stay,
// so an indented keyword is not recognised.
std::string trimRight(const std::string& text) {
  std::size_t end = text.find_last_not_of(" \t\r");
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

/// The words of `language`, or false with the unknown word in `bad`.
bool languageBits(const std::string& words, unsigned int& bits, std::string& bad) {
  std::istringstream in(words);
  std::string word;
  // Words add up: "update 3.0" sets both bits. Bits set before an unknown word stay set, which
  // does no harm because the whole file is then refused.
  while (in >> word) {
    if (word == "xpath") bits |= VantorEnums::LANG_XPATH;
    else if (word == "update") bits |= VantorEnums::LANG_UPDATE;
    else if (word == "fulltext") bits |= VantorEnums::LANG_FULL_TEXT;
    else if (word == "xslt") bits |= VantorEnums::LANG_XSLT;
    else if (word == "3.0") bits |= VantorEnums::LANG_LEVEL_3;
    else if (word == "extensions") bits |= VantorEnums::LANG_EXTENSIONS;
    else {
      bad = word;
      return false;
    }
  }
  return true;
}

/// `error CODE` with an optional quoted part of the reason.
bool readError(const std::string& line, QueryCase& current) {
  std::istringstream in(line.substr(6));
  if (!(in >> current.errorCode)) return false;
  std::string rest;
  std::getline(in, rest);
  // Takes everything between the first and the last quote, so the part may itself contain quotes.
  // For `error XPST0003 "end of tag"` the rest has its quotes at 1 and 12, giving the 10
  // characters between them. A single quote is refused.
  const std::size_t open = rest.find('"');
  if (open != std::string::npos) {
    const std::size_t close = rest.rfind('"');
    if (close == open) return false;
    current.errorReasonPart = rest.substr(open + 1, close - open - 1);
  } else if (rest.find_first_not_of(" \t") != std::string::npos) {
    return false;
  }
  current.expectError = true;
  return true;
}

// Once line has returned false, no further call may follow, or a later problem could replace the
// first.
class Reader {
public:
  explicit Reader(QueryFile& file) : file_(file) {}

  bool line(const std::string& raw, int number) {
    const std::string text = trimRight(raw);
    // Tested before the state, so "case " at the start of a line opens a case even inside a query
    // or an expected block. A case clause of a typeswitch must be indented for this reason.
    if (startsWith(text, "case ")) return startCase(text.substr(5), number);
    switch (state_) {
      case OUTSIDE:
        if (text.empty() || text[0] == '#') return true;
        return fail(number, "a line outside any case: " + text);
      case DIRECTIVES:
        switch (directive(text, number)) {
          case HANDLED:
            return true;
          case BAD:
            return false;
          case NOT_A_DIRECTIVE:
            // The first line that is no directive already belongs to the query, so it is passed
            // on, not dropped. From here on, directive words are plain query text.
            state_ = QUERY;
            return queryLine(raw, text);
        }
        return false;
      case QUERY:
        return queryLine(raw, text);
      case EXPECTED:
        // A comment between cases belongs to the next one.
        if (!text.empty() && text[0] == '#') return true;
        // Stored without trailing blanks, so an expected result cannot ask for them at the end of
        // a line.
        expected_.push_back(text);
        return true;
    }
    return true;
  }

  // The last case has no following case line to close it. Outside any case there is nothing to
  // close, so an empty file is valid and gives no cases.
  bool finish(int number) {
    if (state_ == DIRECTIVES || state_ == QUERY) return fail(number, "case " + current_.name + " has no ---- line");
    return closeCase(number);
  }

private:
  enum State { OUTSIDE, DIRECTIVES, QUERY, EXPECTED };

  bool fail(int number, const std::string& problem) {
    file_.problem = problem;
    file_.problemLine = number;
    return false;
  }

  bool startCase(const std::string& name, int number) {
    if (state_ == DIRECTIVES || state_ == QUERY) return fail(number, "case " + current_.name + " has no ---- line");
    // The previous case must be stored before the search for duplicates, or two neighbours with
    // the same name would pass. A malformed error line in it is reported at the new case's line.
    if (!closeCase(number)) return false;
    for (const QueryCase& c : file_.cases)
      if (c.name == name) return fail(number, "case " + name + " is named twice");
    current_ = QueryCase();
    current_.name = name;
    current_.line = number;
    state_ = DIRECTIVES;
    return true;
  }

  enum Directive { NOT_A_DIRECTIVE, HANDLED, BAD };

  /// Blank and comment lines before the query count as handled directives.
  Directive directive(const std::string& text, int number) {
    if (text.empty() || text[0] == '#') return HANDLED;
    if (text == "plan") {
      current_.plan = true;
      return HANDLED;
    }
    if (text == "optimized plan") {
      // Both flags are needed: plan selects the comparison of plans, and optimizedPlan only
      // chooses which passes run first.
      current_.plan = true;
      current_.optimizedPlan = true;
      return HANDLED;
    }
    if (text == "store dom") {
      current_.domOnly = true;
      return HANDLED;
    }
    if (startsWith(text, "context ")) {
      current_.contextFile = text.substr(8);
      return HANDLED;
    }
    if (startsWith(text, "base ")) {
      current_.baseDir = text.substr(5);
      return HANDLED;
    }
    if (startsWith(text, "language ")) {
      std::string bad;
      // The bits go straight into the case, so a second language line adds to the first.
      if (languageBits(text.substr(9), current_.language, bad)) return HANDLED;
      fail(number, "unknown language word " + bad);
      return BAD;
    }
    if (startsWith(text, "template ")) {
      current_.templateName = text.substr(9);
      return HANDLED;
    }
    if (startsWith(text, "bind ")) {
      std::istringstream in(text.substr(5));
      QueryBinding binding;
      in >> binding.name;
      // The literal is the rest of the line and may contain spaces. With nothing after the name
      // the read fails and leaves it empty, which the next test refuses.
      std::getline(in >> std::ws, binding.literal);
      if (binding.name.size() < 2 || binding.name[0] != '$' || binding.literal.empty()) {
        fail(number, "bind needs $name and a literal: " + text);
        return BAD;
      }
      binding.name.erase(0, 1);
      current_.bindings.push_back(binding);
      return HANDLED;
    }
    return NOT_A_DIRECTIVE;
  }

  bool queryLine(const std::string& raw, const std::string& text) {
    if (text == separator) {
      state_ = EXPECTED;
      // Closing a case leaves its lines here, so without this they would be put in front of the
      // next case's result.
      expected_.clear();
      return true;
    }
    if (text == "then") {
      // Later lines go to the newest entry: "a", "then", "b" gives the query "a\n" and one further
      // query "b\n".
      current_.thenQueries.emplace_back();
      return true;
    }
    (current_.thenQueries.empty() ? current_.query : current_.thenQueries.back()) += raw + "\n";
    return true;
  }

  bool closeCase(int number) {
    if (state_ != EXPECTED) return true;
    while (!expected_.empty() && expected_.back().empty()) expected_.pop_back();
    // Only the first line decides whether an error is expected, and it must then be the only line
    // left once trailing blank lines are gone.
    if (!expected_.empty() && startsWith(expected_.front(), "error ")) {
      if (expected_.size() != 1 || !readError(expected_.front(), current_))
        return fail(number, "case " + current_.name + ": write the error as: error CODE \"part of the reason\"");
    } else {
      // Joins with line breaks between the lines but none at the end: "a", "", "b" becomes
      // "a\n\nb".
      for (std::size_t i = 0; i < expected_.size(); ++i) current_.expected += (i == 0 ? "" : "\n") + expected_[i];
    }
    file_.cases.push_back(current_);
    state_ = OUTSIDE;
    return true;
  }

  QueryFile& file_;
  State state_ = OUTSIDE;
  QueryCase current_;
  std::vector<std::string> expected_;
};

}  // namespace

QueryFile readQueryFile(const std::string& path) {
  QueryFile file;
  file.path = path;
  std::ifstream in(path);
  if (!in) {
    file.problem = "cannot read the file";
    return file;
  }
  Reader reader(file);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw))
    if (!reader.line(raw, ++number)) break;
  // Skipped after a failure, since finish would overwrite the problem with a complaint about the
  // unfinished case. The line passed is one past the last.
  if (file.problem.empty()) reader.finish(number + 1);
  if (!file.problem.empty()) file.cases.clear();
  return file;
}

}  // namespace vt
