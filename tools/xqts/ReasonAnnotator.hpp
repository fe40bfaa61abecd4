// A result listener that gives each failure a one-line reason before passing it on.
#pragma once

#include "ListenerTee.hpp"

#include <cstddef>
#include <string>
#include <vector>

/// Forwards every call to `wrapped` (not owned), giving a failure without a
/// comment a one-line account of what went wrong (the error, or the start
/// of the wrong result) and an inspection without one a fixed remark, so
/// that the known-errors file says why each case is there; other comments
/// of theirs are put on one line. `suiteURL`, when not
/// empty, is left out of them, so they read the same wherever the suite lies.
class ReasonAnnotator : public ListenerTee {
public:
  ReasonAnnotator(TestSuiteResultListener* wrapped, std::string suiteURL);
  ~ReasonAnnotator() override;

  /// `text` on one line: white space runs become one space, the suite's
  /// location is dropped, and the text is cut to `longest` bytes (at a
  /// character boundary) with "..." appended.
  std::string oneLine(const std::string& text, std::size_t longest) const;

  void reportInspect(const TestCase& testCase, const std::string& actualResult,
                     const std::vector<std::string>& expectedResults, const std::string& comment) override;
  void reportFail(const TestCase& testCase, const std::string& actualResult,
                  const std::vector<std::string>& expectedResults, const std::string& comment) override;
  void reportFailNoError(const TestCase& testCase, const std::string& actualResult,
                         const std::string& comment) override;
  void reportFailUnexpectedError(const TestCase& testCase, const std::string& unexpectedError,
                                 const std::string& comment) override;
  void reportAbort(const TestCase& testCase, Abort how, const std::string& why) override;

private:
  std::string suiteURL_;
};
