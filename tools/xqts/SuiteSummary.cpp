// Verdict counts by group and the skipped cases by reason.
#include "SuiteSummary.hpp"

#include <vantor/exceptions/XQException.hpp>
#include <vantor/harness/TestCase.hpp>

#include <cstdio>
#include <ostream>

// Keeps verdict counts per group and counts each case once, by its name. The group events maintain
// a path, and the report methods reduce each verdict to a status and hand it to count, which files
// a new case under the first one and two levels of the current path. A case reported again can
// only move from passed to something worse, and its groups stay those of the first report.
// getTotals and print read the finished counts. Rates leave out skipped and inspected cases and
// are 0 when no others remain.
double SuiteSummary::Counts::passRate() const {
  const std::size_t judged = total - skipped - inspected;
  return judged == 0 ? 0.0 : 100.0 * static_cast<double>(passed) / static_cast<double>(judged);
}

SuiteSummary::SuiteSummary() = default;

SuiteSummary::~SuiteSummary() = default;

void SuiteSummary::startTestGroup(const std::string& name) {
  path_.push_back(name);
}

// An end without a matching start is ignored, as pop_back on an empty vector is undefined.
void SuiteSummary::endTestGroup() {
  if (!path_.empty()) path_.pop_back();
}

// With the path a, b, c a depth of 1 gives "a" and a depth of 2 gives "a/b". For a path of one
// name both depths give the same key, which count relies on to avoid adding a case twice.
std::string SuiteSummary::groupKey(std::size_t depth) const {
  std::string key;
  for (std::size_t i = 0; i < path_.size() && i < depth; ++i) key += (i == 0 ? "" : "/") + path_[i];
  return key.empty() ? "(no group)" : key;
}

// Returns a reference so that add can both raise and lower the field.
std::size_t& SuiteSummary::counter(Counts& counts, Status status) {
  switch (status) {
    case Passed:
      return counts.passed;
    case Skipped:
      return counts.skipped;
    case Inspected:
      return counts.inspected;
    case Failed:
      return counts.failed;
  }
  VANTOR_UNREACHABLE(u"SuiteSummary::counter: unknown status");
}

// `replaced` matters only for a case seen before: it leaves its old counter and enters the new one
// while the total stays. This keeps the total equal to the sum of the four status counters.
void SuiteSummary::add(Counts& counts, Status status, Status replaced, bool isNew) {
  if (isNew) {
    ++counts.total;
  } else {
    --counter(counts, replaced);
  }
  ++counter(counts, status);
}

void SuiteSummary::count(const TestCase& testCase, Status status) {
  // emplace leaves an existing record untouched, so for a repeated name the status passed in here
  // is not stored; it is set at the end, once the old one has been used.
  const auto [entry, isNew] = cases_.emplace(testCase.name, Record{groupKey(1), groupKey(2), status});
  Record& record = entry->second;
  // A later state can only make a passed case worse.
  if (!isNew && (record.status != Passed || status == Passed)) return;
  // Must come before add, because groups_[...] creates the entry this test looks for. The vector
  // keeps the order of first appearance, which the sorted map loses.
  if (isNew && groups_.count(record.outer) == 0) outerGroups_.push_back(record.outer);
  const Status replaced = record.status;
  add(groups_[record.outer], status, replaced, isNew);
  if (record.inner != record.outer) add(groups_[record.inner], status, replaced, isNew);
  record.status = status;
}

SuiteSummary::Counts SuiteSummary::getTotals() const {
  Counts totals;
  // Sums the outer groups alone, since groups_ also holds the inner ones and their cases would
  // count twice.
  for (const std::string& name : outerGroups_) {
    const Counts& group = groups_.at(name);
    totals.total += group.total;
    totals.passed += group.passed;
    totals.failed += group.failed;
    totals.skipped += group.skipped;
    totals.inspected += group.inspected;
  }
  return totals;
}

void SuiteSummary::reportPass(const TestCase& testCase, const std::string&) {
  count(testCase, Passed);
}

void SuiteSummary::reportInspect(const TestCase& testCase, const std::string&, const std::vector<std::string>&,
                                 const std::string&) {
  count(testCase, Inspected);
}

void SuiteSummary::reportSkip(const TestCase& testCase, const std::string& reason) {
  // Asked before count, which records the name and would make each case look already seen.
  if (cases_.count(testCase.name) == 0) ++skips_[reason][groupKey(2)];
  count(testCase, Skipped);
}

void SuiteSummary::reportFail(const TestCase& testCase, const std::string&, const std::vector<std::string>&,
                              const std::string&) {
  count(testCase, Failed);
}

void SuiteSummary::reportFailNoError(const TestCase& testCase, const std::string&, const std::string&) {
  count(testCase, Failed);
}

void SuiteSummary::reportFailUnexpectedError(const TestCase& testCase, const std::string&, const std::string&) {
  count(testCase, Failed);
}

namespace {

void printRow(std::ostream& out, const std::string& name, const SuiteSummary::Counts& counts) {
  char line[256];
  std::snprintf(line, sizeof line, "  %-44s %6zu %6zu %6zu %6zu %10zu %7.1f%%\n", name.c_str(), counts.total,
                counts.passed, counts.failed, counts.skipped, counts.inspected, counts.passRate());
  out << line;
}

}  // namespace

void SuiteSummary::print(std::ostream& out, std::size_t innerRows) const {
  char header[256];
  std::snprintf(header, sizeof header, "  %-44s %6s %6s %6s %6s %10s %8s\n", "group", "total", "passed", "failed",
                "skip", "to inspect", "rate");
  out << "Pass rate (passed / (total - skipped - to inspect)) by group:\n" << header;
  for (const std::string& outer : outerGroups_) {
    printRow(out, outer, groups_.at(outer));
    const std::string prefix = outer + "/";
    // Inner keys start with the outer name and a slash, so in the sorted map they lie side by side
    // from here on. The slash keeps a group "ab" out of the rows of "a".
    const auto first = groups_.lower_bound(prefix);
    auto last = first;
    std::size_t inner = 0;
    while (last != groups_.end() && last->first.compare(0, prefix.size(), prefix) == 0) ++last, ++inner;
    // Too many inner groups are left out altogether, not cut to the first few; the outer row above
    // still covers their cases.
    if (inner > innerRows) continue;
    for (auto group = first; group != last; ++group)
      printRow(out, "  " + group->first.substr(prefix.size()), group->second);
  }
  printRow(out, "all", getTotals());
  if (skips_.empty()) return;
  out << "Skipped cases by reason and group:\n";
  for (const auto& [reason, groups] : skips_) {
    out << "  " << reason << ":\n";
    for (const auto& [group, number] : groups) out << "    " << group << ": " << number << "\n";
  }
}
