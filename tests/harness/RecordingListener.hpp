// A result listener that records every call as one line of text, for assertions on the order and content of verdicts.
#pragma once

#include <vantor/harness/TestCase.hpp>
#include <vantor/harness/TestSuiteResultListener.hpp>

#include <set>
#include <string>
#include <vector>

namespace vt {

// Turns each listener call into one line of text and appends it to a shared list, so a test can
// compare a whole run with a list of strings. A line starts with a word for the kind of call,
// followed by the test name, the result in square brackets, expected texts in braces and the
// comment after a colon, as far as the call has them. Tests read and clear the list directly.
class RecordingListener : public TestSuiteResultListener {
public:
  void reportVersion(const std::string& version, bool isUpdateSuite) override {
    calls.push_back("version " + version + (isUpdateSuite ? " update" : ""));
  }
  void startTestGroup(const std::string& name) override { calls.push_back("start " + name); }
  void endTestGroup() override { calls.push_back("end"); }
  void reportPass(const TestCase& testCase, const std::string& comment) override {
    calls.push_back("pass " + testCase.name + withComment(comment));
  }
  void reportInspect(const TestCase& testCase, const std::string& actualResult,
                     const std::vector<std::string>& expectedResults, const std::string& comment) override {
    calls.push_back("inspect " + testCase.name + " [" + actualResult + "]" + list(expectedResults) +
                    withComment(comment));
  }
  void reportSkip(const TestCase& testCase, const std::string& reason) override {
    // The reason is written like a comment, so a skip without a reason reads just "skip s".
    calls.push_back("skip " + testCase.name + withComment(reason));
  }
  void reportFail(const TestCase& testCase, const std::string& actualResult,
                  const std::vector<std::string>& expectedResults, const std::string& comment) override {
    calls.push_back("fail " + testCase.name + " [" + actualResult + "]" + list(expectedResults) +
                    withComment(comment));
  }
  void reportFailNoError(const TestCase& testCase, const std::string& actualResult,
                         const std::string& comment) override {
    calls.push_back("no-error " + testCase.name + " [" + actualResult + "]" + withComment(comment));
  }
  void reportFailUnexpectedError(const TestCase& testCase, const std::string& unexpectedError,
                                 const std::string& comment) override {
    calls.push_back("error " + testCase.name + " [" + unexpectedError + "]" + withComment(comment));
  }
  void reportAbort(const TestCase& testCase, Abort how, const std::string& why) override {
    calls.push_back((how == Abort::TimeOut ? "time-out " : "crash ") + testCase.name + withComment(why));
  }
  // Nothing is skipped unless a test has put names into the set beforehand.
  bool isSkippedTest(const std::string& testName) const override { return skipped.count(testName) != 0; }

  // Grows in call order and is not emptied here; a test that checks several verdicts clears it in
  // between.
  std::vector<std::string> calls;
  std::set<std::string> skipped;

private:
  // An empty comment leaves no colon behind: "pass t" against "pass t : fine".
  static std::string withComment(const std::string& comment) { return comment.empty() ? "" : " : " + comment; }
  // Each item brings its own leading space, so "one" and "two" give " {one} {two}" and an empty
  // list adds nothing to the line.
  static std::string list(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += " {" + item + "}";
    return text;
  }
};

}  // namespace vt
