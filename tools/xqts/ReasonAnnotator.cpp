// One-line reasons for failures, as the known-errors file keeps them.
#include "ReasonAnnotator.hpp"

#include <vantor/harness/TestCase.hpp>

#include <string>
#include <utility>

namespace {

// Puts a short reason on verdicts before they travel on. The overriding methods build the reason
// from the comment or, where that gives nothing, from the error, the result or a fixed remark, and
// then call the ListenerTee method of the same name with the other arguments untouched. Text from
// outside passes through oneLine, which applies one of these two limits. Passes, skips and group
// events are not overridden and go straight through the base class.
constexpr std::size_t longestResult = 80;
constexpr std::size_t longestError = 200;

// Joins the codes with a bar, so the codes A and B give "A|B"; a case that expects no error gives
// the empty string, which reportFailUnexpectedError tests for.
std::string expectedCodes(const TestCase& testCase) {
  std::string codes;
  for (const std::string& code : testCase.expectedErrors) codes += (codes.empty() ? "" : "|") + code;
  return codes;
}

}  // namespace

ReasonAnnotator::ReasonAnnotator(TestSuiteResultListener* wrapped, std::string suiteURL)
  : ListenerTee({wrapped}), suiteURL_(std::move(suiteURL)) {}

ReasonAnnotator::~ReasonAnnotator() = default;

std::string ReasonAnnotator::oneLine(const std::string& text, std::size_t longest) const {
  std::string line;
  bool space = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Moves i to the last byte of the location, since the loop's own ++i then steps past it.
    // Without the empty test an empty location would match at each position and i would never
    // advance.
    if (!suiteURL_.empty() && text.compare(i, suiteURL_.size(), suiteURL_) == 0) {
      i += suiteURL_.size() - 1;
      continue;
    }
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      // A blank is only remembered here and written before the next visible character. Runs
      // therefore shrink to one space, leading blanks vanish because the line is still empty, and
      // trailing ones are never written: " a \n b " becomes "a b".
      space = !line.empty();
      continue;
    }
    if (space) line += ' ';
    space = false;
    line += c;
  }
  if (line.size() <= longest) return line;
  // line[cut] is the first byte to be dropped, and it exists because the line is longer than the
  // limit. If a two-byte character fills bytes 79 and 80 and the limit is 80, the cut moves back
  // to 79 and the whole character goes. The dots come on top of the limit.
  std::size_t cut = longest;
  // Never split a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
  return line.substr(0, cut) + "...";
}

void ReasonAnnotator::reportInspect(const TestCase& testCase, const std::string& actualResult,
                                    const std::vector<std::string>& expectedResults, const std::string& comment) {
  // Without the result, which may hold the time of the run: the list would change with every run.
  const std::string reason =
      comment.empty() ? "differs from the expected result; a person must judge it" : oneLine(comment, longestError);
  ListenerTee::reportInspect(testCase, actualResult, expectedResults, reason);
}

void ReasonAnnotator::reportFail(const TestCase& testCase, const std::string& actualResult,
                                 const std::vector<std::string>& expectedResults, const std::string& comment) {
  // The test below looks at the shortened text, so a comment of nothing but white space or the
  // suite's location counts as missing too.
  std::string reason = oneLine(comment, longestError);
  if (reason.empty()) {
    // A comparison's copy of the result carries the wrapping it was compared with.
    std::string result = actualResult;
    // The order matters: the wrapper's start tag reaches the front only after the declaration has
    // been erased. Each piece is removed only where it is found, so a bare result stays as it is.
    for (const char* decoration : {"<?xml version='1.1'?>", "<wrapper>"})
      if (result.compare(0, std::char_traits<char>::length(decoration), decoration) == 0)
        result.erase(0, std::char_traits<char>::length(decoration));
    const std::string end = "</wrapper>";
    // The size test comes first because the subtraction would wrap around for a result shorter
    // than the end tag.
    if (result.size() >= end.size() && result.compare(result.size() - end.size(), end.size(), end) == 0)
      result.erase(result.size() - end.size());
    reason = "wrong result: " + oneLine(result, longestResult);
  }
  ListenerTee::reportFail(testCase, actualResult, expectedResults, reason);
}

void ReasonAnnotator::reportFailNoError(const TestCase& testCase, const std::string& actualResult,
                                        const std::string& comment) {
  const std::string reason = comment.empty() ? "expected " + expectedCodes(testCase) +
                                                   ", got a result: " + oneLine(actualResult, longestResult)
                                             : oneLine(comment, longestError);
  ListenerTee::reportFailNoError(testCase, actualResult, reason);
}

void ReasonAnnotator::reportFailUnexpectedError(const TestCase& testCase, const std::string& unexpectedError,
                                                const std::string& comment) {
  std::string reason = oneLine(comment, longestError);
  if (reason.empty()) {
    const std::string codes = expectedCodes(testCase);
    // With the codes A and B the reason reads "expected A|B: " and then the error; without codes
    // it is the error alone. The limit applies to the error, not to the prefix.
    reason = (codes.empty() ? "" : "expected " + codes + ": ") + oneLine(unexpectedError, longestError);
  }
  ListenerTee::reportFailUnexpectedError(testCase, unexpectedError, reason);
}

void ReasonAnnotator::reportAbort(const TestCase& testCase, Abort how, const std::string& why) {
  ListenerTee::reportAbort(testCase, how, oneLine(why, longestError));
}
