// The one-line reasons given to failures for the known-errors file.
#include "ReasonAnnotator.hpp"

#include <vantor/harness/TestCase.hpp>

#include "harness/RecordingListener.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vt {
namespace {

TEST(ReasonAnnotator, PutsTextOnOneShortLineWithoutTheSuiteLocation) {
  // No listener is needed behind the annotator, as this test calls only oneLine and reports
  // nothing.
  const ReasonAnnotator annotator(nullptr, "/suite/");
  struct Row {
    const char* text;
    std::size_t longest;
    const char* expected;
  };
  const Row rows[] = {
      {"  a\n\tb  \r\n c ", 20, "a b c"},
      {"cannot read file:///suite/Queries/q.xq here", 80, "cannot read file://Queries/q.xq here"},
      {"abcdef", 4, "abcd..."},
      // A cut never splits a character.
      {"ab\xC3\xA9z", 3, "ab..."},
      {"", 10, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(annotator.oneLine(row.text, row.longest), row.expected);
  }
}

TEST(ReasonAnnotator, GivesEachKindOfFailureAReasonAndKeepsGivenOnes) {
  // Records the calls the annotator passes on as strings, so both the arguments and the added
  // reason can be compared.
  RecordingListener recorder;
  ReasonAnnotator annotator(&recorder, "/suite/");
  TestCase testCase;
  testCase.name = "c";
  testCase.expectedErrors = {"FOAR0001", "XPTY0004"};
  annotator.reportFail(testCase, "<?xml version='1.1'?><wrapper><a/>\n2</wrapper>", {}, "");
  // A reason that arrives with the call is kept and only put on one line.
  annotator.reportFail(testCase, "", {}, "Killed: the case exceeded\nthe time limit of 1 s");
  annotator.reportFailNoError(testCase, "42", "");
  annotator.reportFailUnexpectedError(testCase, "Division by zero\n[err:FOAR0002]", "");
  // With no expected errors the reason loses its "expected ..." part. The same test case serves
  // the calls above, so this must come after them.
  testCase.expectedErrors.clear();
  annotator.reportFailUnexpectedError(testCase, "Not found: /suite/x.xml [err:FODC0002]", "");
  annotator.reportInspect(testCase, "2026-01-01", {"2005-12-31"}, "");
  annotator.reportPass(testCase, "");
  // The brackets hold the result or message as it was passed in, line breaks included. Only the
  // reason after the last colon group is tidied: declaration and wrapper stripped, lines joined,
  // suite location removed. A pass gets no reason.
  const std::vector<std::string> expected = {
      "fail c [<?xml version='1.1'?><wrapper><a/>\n2</wrapper>] : wrong result: <a/> 2",
      "fail c [] : Killed: the case exceeded the time limit of 1 s",
      "no-error c [42] : expected FOAR0001|XPTY0004, got a result: 42",
      "error c [Division by zero\n[err:FOAR0002]] : expected FOAR0001|XPTY0004: Division by zero [err:FOAR0002]",
      "error c [Not found: /suite/x.xml [err:FODC0002]] : Not found: x.xml [err:FODC0002]",
      "inspect c [2026-01-01] {2005-12-31} : differs from the expected result; a person must judge it",
      "pass c",
  };
  EXPECT_EQ(recorder.calls, expected);
}

}  // namespace
}  // namespace vt
