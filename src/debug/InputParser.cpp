// The debugger's command-line grammar, walked one byte at a time.
#include "InputParser.hpp"

namespace {

// Parsing keeps one growing buffer, `text_`, and walks it by `position_`; lines are appended while
// a quote, brace or trailing backslash leaves the command open. An argument is only a start offset
// until `endArgument` cuts it out, drops its outer bytes if `stripEnds_` is still set, and
// unescapes the rest. `parse` resets this state at each call, so one parser can read command after
// command.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/// Backslash escapes of a finished argument.
std::string unescape(const std::string& raw) {
  // The byte after a backslash is consumed with it, so two backslashes and an `n` give one
  // backslash and an `n`, not a line feed. A lone backslash at the end stays.
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\' || i + 1 == raw.size()) {
      out += raw[i];
      continue;
    }
    const char next = raw[++i];
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
  }
  return out;
}

}  // namespace

bool InputParser::readMore(std::istream& input) {
  std::string line;
  if (!std::getline(input, line)) return false;
  text_ += '\n';
  text_ += line;
  return true;
}

void InputParser::startArgument() {
  if (inArgument_) return;
  inArgument_ = true;
  start_ = position_;
}

void InputParser::endArgument(std::size_t end, std::vector<std::string>& arguments) {
  if (!inArgument_) return;
  std::string raw = text_.substr(start_, end - start_);
  if (stripEnds_) raw = raw.size() < 2 ? std::string() : raw.substr(1, raw.size() - 2);
  arguments.push_back(unescape(raw));
  inArgument_ = false;
  stripEnds_ = false;
}

unsigned int InputParser::parse(std::istream& input, std::vector<std::string>& arguments) {
  arguments.clear();
  if (!std::getline(input, text_)) return 0;
  start_ = 0;
  quote_ = 0;
  braceDepth_ = 0;
  inArgument_ = false;
  stripEnds_ = false;
  unsigned int lines = 1;
  // An unfinished command at the end of the input is dropped.
  auto unfinished = [&] {
    arguments.clear();
    return 0u;
  };

  for (position_ = 0; position_ < text_.size(); ++position_) {
    const char c = text_[position_];
    if (c == '\\' && position_ + 1 == text_.size()) {
      // A continuation: the backslash is then a blank, or inside a group
      // the escape of the line feed appended.
      if (!readMore(input)) return unfinished();
      ++lines;
      if (!grouped()) {
        endArgument(position_, arguments);
        continue;
      }
      ++position_;
    } else if (c == '\\') {
      // The escaped byte is taken as it is.
      startArgument();
      // A byte outside the group means the quotes are not the argument's ends: `"a b"` gives `a
      // b`, but `"a"b` keeps its quotes.
      if (!grouped()) stripEnds_ = false;
      ++position_;
    } else if (isBlank(c) && !grouped()) {
      endArgument(position_, arguments);
    } else if (c == '#' && !grouped()) {
      endArgument(position_, arguments);
      break;
    } else if ((c == '"' || c == '\'') && braceDepth_ == 0) {
      if (quote_ == 0) {
        stripEnds_ = !inArgument_;
        startArgument();
        quote_ = c;
      } else if (quote_ == c) {
        quote_ = 0;
      }
    } else if (c == '{' && quote_ == 0) {
      if (braceDepth_ == 0) {
        stripEnds_ = !inArgument_;
        startArgument();
      }
      ++braceDepth_;
    } else if (c == '}' && quote_ == 0 && braceDepth_ > 0) {
      --braceDepth_;
    } else {
      startArgument();
      if (!grouped()) stripEnds_ = false;
    }
    // The last byte is used up with the group still open, so the loop would end too early without
    // another line. An empty line adds just its line feed and leads here again.
    if (grouped() && position_ + 1 >= text_.size()) {
      if (!readMore(input)) return unfinished();
      ++lines;
    }
  }
  endArgument(text_.size(), arguments);
  return lines;
}
