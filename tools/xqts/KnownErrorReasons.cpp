// Reading and counting the reason words of known errors.
#include "KnownErrorReasons.hpp"

#include <ostream>

namespace {

// Sorts known errors by the reason word that opens their comment. countReasons gets the word of an
// entry from reasonWord and adds it up in a map, which printReasonCounts then writes as one line.
// Both recognition and printing walk this array, so a word added here is picked up by both and
// printed in this order.
const char* const reasonWords[] = {"design", "not-built", "fault"};

}  // namespace

std::string reasonWord(const std::string& comment) {
  // The colon is part of the match: "fault: x" gives "fault", while "faulty" gives the empty
  // string.
  for (const char* word : reasonWords) {
    const std::string prefix = std::string(word) + ":";
    if (comment.compare(0, prefix.size(), prefix) == 0) return word;
  }
  return std::string();
}

std::size_t ReasonCounts::unclassified() const {
  // Uses find because operator[] would insert a missing key and cannot be called on a const map.
  const auto found = byWord.find(std::string());
  return found == byWord.end() ? 0 : found->second;
}

ReasonCounts countReasons(const std::map<std::string, KnownErrorChecker::Error>& errors) {
  ReasonCounts counts;
  for (const auto& [name, entry] : errors) {
    ++counts.byWord[reasonWord(entry.comment)];
    if (entry.reason == "inspect") ++counts.toInspect;
  }
  return counts;
}

void printReasonCounts(std::ostream& out, const ReasonCounts& counts) {
  out << "XQTS known errors by reason:";
  for (const char* word : reasonWords) {
    const auto found = counts.byWord.find(word);
    out << " " << (found == counts.byWord.end() ? 0 : found->second) << " " << word << ",";
  }
  out << " " << counts.unclassified() << " unclassified; " << counts.toInspect << " of the entries are cases to inspect"
      << std::endl;
}
