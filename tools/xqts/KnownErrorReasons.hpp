// The words that say why a known error stays in the list, and their counts over a list.
#pragma once

#include <vantor/harness/KnownErrorChecker.hpp>

#include <cstddef>
#include <iosfwd>
#include <map>
#include <string>

/// The word a known error's comment starts with, followed by a colon:
/// "design" (a behaviour kept on purpose), "not-built" (a feature still to
/// come) or "fault" (a fault still to mend); empty for any other comment.
std::string reasonWord(const std::string& comment);

struct ReasonCounts {
  /// Entries by reason word; an entry without one counts under "".
  std::map<std::string, std::size_t> byWord;
  /// Entries the checker keeps for inspection, whatever their comment.
  std::size_t toInspect = 0;

  std::size_t unclassified() const;
};

ReasonCounts countReasons(const std::map<std::string, KnownErrorChecker::Error>& errors);

/// One line: the count of each reason word, the unclassified entries and those to inspect.
void printReasonCounts(std::ostream& out, const ReasonCounts& counts);
