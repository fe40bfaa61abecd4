// The console report: group lines and progress marks, counting by case name, totals and the account of failures.
#include <vantor/harness/ConsoleResultListener.hpp>

#include <vantor/harness/TestCase.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Builds a case whose URL follows from its name and whose query is fixed; the account of failures
// below spells out both texts, so a change here must be made there too.
TestCase named(const std::string& name) {
  TestCase testCase;
  testCase.name = name;
  testCase.queryURL = "file:///q/" + name + ".xq";
  testCase.query = "1 + 1";
  return testCase;
}

// Gives the listener two string streams: progress marks and totals go to out, the account of
// failures and inspections to err. The streams are declared first because the listener is built
// from them.
class ConsoleResultListenerTest : public ::testing::Test {
protected:
  std::ostringstream out;
  std::ostringstream err;
  ConsoleResultListener console{out, err};
};

// The marks are a dot for a pass, ! for a failure, ^ for a skip and a comma for an inspection.
// Inner breaks Outer's line and is indented by two spaces. The dot of "c" then starts a new line,
// and ending Outer adds no line break, so "Next" follows on that line.
TEST_F(ConsoleResultListenerTest, GroupLinesAndProgress) {
  console.startTestGroup("Outer");
  console.reportPass(named("a"), "");
  console.startTestGroup("Inner");
  console.reportFail(named("b"), "", {}, "");
  console.endTestGroup();
  console.reportPass(named("c"), "");
  console.endTestGroup();
  console.startTestGroup("Next");
  console.reportSkip(named("d"), "");
  console.reportInspect(named("e"), "", {}, "");
  console.endTestGroup();
  EXPECT_EQ(out.str(), "Outer: .\n  Inner: !\n.Next: ^,\n");
}

TEST_F(ConsoleResultListenerTest, CountsEachCaseOnceByName) {
  // States of an update case: pass, fail, fail is one failed case.
  console.reportPass(named("u"), "");
  console.reportFail(named("u"), "", {}, "");
  console.reportFailNoError(named("u"), "", "");
  // Three reports under one name add one to the total, and the second failure does not raise the
  // failed count again.
  EXPECT_EQ(console.getTotal(), 1u);
  EXPECT_EQ(console.getPassed(), 0u);
  EXPECT_EQ(console.getFailed(), 1u);
  // Skipped after a pass moves from passed to skipped; a later pass changes nothing.
  console.reportPass(named("s"), "");
  console.reportSkip(named("s"), "");
  console.reportPass(named("s"), "");
  EXPECT_EQ(console.getPassed(), 0u);
  EXPECT_EQ(console.getSkipped(), 1u);
  // Inspection after a pass; a failure after the inspection changes nothing.
  console.reportPass(named("i"), "");
  console.reportInspect(named("i"), "", {}, "");
  console.reportFail(named("i"), "", {}, "");
  EXPECT_EQ(console.getInspected(), 1u);
  // Nine reports came in under the three names u, s and i. The failed count is still the one from
  // u, because i stays under inspection.
  EXPECT_EQ(console.getTotal(), 3u);
  EXPECT_EQ(console.getFailed(), 1u);
  EXPECT_FALSE(console.printReport());
}

TEST_F(ConsoleResultListenerTest, TotalsAndPassRate) {
  // The names must differ, as six passes under one name would count as one.
  for (int i = 0; i < 6; ++i) console.reportPass(named("p" + std::to_string(i)), "");
  console.reportSkip(named("s1"), "");
  console.reportSkip(named("s2"), "");
  console.reportInspect(named("i"), "", {}, "");
  console.reportFailUnexpectedError(named("f"), "", "");
  // Drops the progress marks written so far, leaving the stream to the report alone.
  out.str("");
  EXPECT_FALSE(console.printReport());
  // Skipped and inspected cases are left out of the rate: 6 passed of 10 - 2 - 1 = 7 gives
  // 85.7143%.
  EXPECT_EQ(out.str(), std::string(72, '*') +
                           "\n10 Tests, 6 passed, 1 failed, 2 skipped, 1 for inspection (85.7143%)\n");
}

// With the single case skipped the rate is 0 divided by 0. The report still returns true, since
// nothing failed.
TEST_F(ConsoleResultListenerTest, PassRateOfNothingRunIsNotANumber) {
  console.reportSkip(named("s"), "");
  EXPECT_TRUE(console.printReport());
  EXPECT_NE(out.str().find("1 Tests, 0 passed, 0 failed, 1 skipped, 0 for inspection ("), std::string::npos);
  // Checked apart from the opening bracket, so a NaN printed with a minus sign matches too.
  EXPECT_NE(out.str().find("nan%)"), std::string::npos) << out.str();
}

// Fills nearly all fields of one case and leaves the others bare, to show that an empty field
// leaves out its line or section.
TEST_F(ConsoleResultListenerTest, AccountOfFailuresAndInspections) {
  TestCase full = named("full");
  full.contextItem = "doc1";
  full.defaultCollection = "coll";
  // Given out of order on purpose of the check: the report lists b before input-context, sorted by
  // name, while the modules below keep the order given, m/2 before m/1.
  full.inputFiles = {{"input-context", "doc1"}, {"b", "doc2"}};
  full.inputURIs = {{"uri", "coll"}};
  full.inputQueries = {{"x", "file:///q/x.xq"}};
  full.modules = {{"http://m/2", "m2"}, {"http://m/1", "m1"}};
  // The key is the file and the value its comparison method; the report prints them the other way
  // round, "Text -> file".
  full.outputFiles = {{"file:///r/full.txt", "Text"}};
  full.expectedErrors = {"FOER0000", "*"};
  full.params = {{"p", "v"}};
  // Set so that the exact comparison at the end would fail if the description were printed.
  full.description = "not shown";

  console.startTestGroup("G");
  console.startTestGroup("H");
  // Two expected results must give two sections, in this order.
  console.reportFail(full, "<r/>", {"<a/>", "<b/>"}, "why");
  console.endTestGroup();
  // H has ended, so the path is G:look. The cases after G's end have an empty path and show as
  // ':outside' and ':quiet'.
  console.reportInspect(named("look"), "abc", {"abd"}, "");
  console.endTestGroup();
  // The text of an unexpected error goes under "Actual error", whereas the case that raised no
  // error has its text under "Actual result".
  console.reportFailUnexpectedError(named("outside"), "oops [err:XPTY0004]", "");
  console.reportFailNoError(named("quiet"), "1", "");
  console.reportPass(named("fine"), "");

  out.str("");
  console.printReport();
  const std::string stars(72, '*');
  const std::string expected = stars + "\n"
      "* Test-case 'G:H:full':\n"
      "* Query URL: file:///q/full.xq\n"
      "* Context Item: doc1\n"
      "* Default collection: coll\n"
      "* Input: b -> doc2\n"
      "* Input: input-context -> doc1\n"
      "* Input URI: uri -> coll\n"
      "* Variable: x -> file:///q/x.xq\n"
      "* Module: http://m/2 -> m2\n"
      "* Module: http://m/1 -> m1\n"
      "* Output: Text -> file:///r/full.txt\n"
      "* Errors: FOER0000 *\n"
      "\n"
      "********** Query: **********\n"
      "1 + 1\n"
      "\n"
      "********** Actual result: **********\n"
      "<r/>\n"
      "\n"
      "********** Expected result: **********\n"
      "<a/>\n"
      "\n"
      "********** Expected result: **********\n"
      "<b/>\n"
      "\n"
      "********** Comment: **********\n"
      "why\n"
      "\n" +
      stars + "\n"
      "* For inspection:\n"
      "* Test-case 'G:look':\n"
      "* Query URL: file:///q/look.xq\n"
      "\n"
      "********** Query: **********\n"
      "1 + 1\n"
      "\n"
      "********** Actual result: **********\n"
      "abc\n"
      "\n"
      "********** Expected result: **********\n"
      "abd\n"
      "\n" +
      stars + "\n"
      "* Test-case ':outside':\n"
      "* Query URL: file:///q/outside.xq\n"
      "\n"
      "********** Query: **********\n"
      "1 + 1\n"
      "\n"
      "********** Actual error: **********\n"
      "oops [err:XPTY0004]\n"
      "\n" +
      stars + "\n"
      "* Test-case ':quiet':\n"
      "* Query URL: file:///q/quiet.xq\n"
      "\n"
      "********** Query: **********\n"
      "1 + 1\n"
      "\n"
      "********** Actual result: **********\n"
      "1\n"
      "\n";
  EXPECT_EQ(err.str(), expected);
  // The rate is 1 passed of 5 - 1 inspected = 4, printed as 25 without decimals. The passing case
  // counts here but has no entry in err.
  EXPECT_EQ(out.str(), stars + "\n5 Tests, 1 passed, 3 failed, 0 skipped, 1 for inspection (25%)\n");
}

}  // namespace
