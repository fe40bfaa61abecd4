// The known-errors checker: the file's round trip, the actions, and the unexpected failures and passes of a run.
#include <vantor/harness/KnownErrorChecker.hpp>

#include "harness/HarnessTestSupport.hpp"
#include "harness/RecordingListener.hpp"

#include <vantor/harness/TestCase.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Feeds a known-errors checker with small XML files and hand-made verdicts, then looks at what
// comes out on each side. Verdicts go into the checker, which consults its entries and passes a
// possibly changed verdict on to a recording listener. The tests compare those recorded lines, the
// entries left in memory, the saved file and the printed report. Files must be loaded before
// verdicts are reported, because the entries decide how a verdict is treated.
TestCase named(const std::string& name) {
  TestCase testCase;
  testCase.name = name;
  return testCase;
}

class KnownErrorCheckerTest : public ::testing::Test {
protected:
  void load(const std::string& bytes) {
    // The counter gives each load its own file name, so two loads in one test leave two separate
    // files.
    const std::string file = directory.write("known-" + std::to_string(++files) + ".xml", bytes);
    // A failed ASSERT in a helper returns from the helper only; the calling test carries on.
    ASSERT_TRUE(checker.loadErrors(file));
  }
  std::string saved() {
    EXPECT_TRUE(checker.saveErrors(directory.path() + "/saved.xml"));
    return directory.read("saved.xml");
  }
  // Checks both the return value and the text of the report: true goes with an empty report, false
  // with one that lists something unexpected.
  std::string summary(bool expectedResult) {
    std::ostringstream out;
    EXPECT_EQ(checker.printReport(out), expectedResult);
    return out.str();
  }

  vt::TemporaryDirectory directory;
  vt::RecordingListener wrapped;
  // The checker keeps working with the address of wrapped, so wrapped is declared first and is
  // destroyed after it.
  KnownErrorChecker checker{&wrapped};
  int files = 0;
};

TEST_F(KnownErrorCheckerTest, FileRoundTrip) {
  load("<errors>\n"
       "  <error id=\"b\" reason=\"error failure\" comment=\"says &quot;no&quot; &amp; &lt;stops&gt;\"/>\n"
       "  <other id=\"ignored\"/>\n"
       "  <error id=\"a\" reason=\"result failure\" action=\"skip\"/>\n"
       "</errors>\n");
  // "c" has no entry in the file, so this failure creates one. Its line feed has to be saved as a
  // character reference, because an XML parser turns a literal line break in an attribute value
  // into a space.
  checker.reportFail(named("c"), "r", {}, "line one\nline two");
  const std::string text = saved();
  // Entries are saved in order of id, not in file order: b was read before a, yet a comes first.
  // The element that is not an error entry is not written back.
  EXPECT_EQ(text,
            "<errors>\n"
            "  <error id=\"a\" reason=\"result failure\" action=\"skip\"/>\n"
            "  <error id=\"b\" reason=\"error failure\" comment=\"says &quot;no&quot; &amp; &lt;stops&gt;\"/>\n"
            "  <error id=\"c\" reason=\"result failure\" comment=\"line one&#10;line two\"/>\n"
            "</errors>\n");
  KnownErrorChecker reloaded(&wrapped);
  ASSERT_TRUE(reloaded.loadErrors(directory.path() + "/saved.xml"));
  ASSERT_EQ(reloaded.getErrors().size(), 3u);
  EXPECT_EQ(reloaded.getErrors().at("b").comment, "says \"no\" & <stops>");
  EXPECT_EQ(reloaded.getErrors().at("c").comment, "line one\nline two");
  EXPECT_EQ(reloaded.getErrors().at("a").action, "skip");
}

TEST_F(KnownErrorCheckerTest, LaterFileReplacesAnEntry) {
  load("<errors><error id=\"a\" reason=\"old\" action=\"skip\" comment=\"c\"/></errors>");
  // An entry is replaced as a whole. The second "a" has neither action nor comment, and the old
  // "skip" and "c" must not shine through.
  load("<errors><error id=\"a\" reason=\"new\"/><error id=\"b\" reason=\"r\"/></errors>");
  ASSERT_EQ(checker.getErrors().size(), 2u);
  EXPECT_EQ(checker.getErrors().at("a").reason, "new");
  EXPECT_EQ(checker.getErrors().at("a").action, "");
  EXPECT_EQ(checker.getErrors().at("a").comment, "");
}

TEST_F(KnownErrorCheckerTest, UnreadableFilesAreReported) {
  vt::CapturedStream out(std::cout);
  EXPECT_FALSE(checker.loadErrors(directory.path() + "/missing.xml"));
  // The text breaks off inside the second entry. Loading fails, but the entry completed before the
  // break stays.
  const std::string broken = directory.write("broken.xml", "<errors><error id=\"kept\" reason=\"r\"/><error id=");
  EXPECT_FALSE(checker.loadErrors(broken));
  EXPECT_EQ(checker.getErrors().count("kept"), 1u);
  EXPECT_EQ(out.text().rfind("Error while reading error file: ", 0), 0u) << out.text();
  // The message is looked for again after a line end, which shows that the second failed load
  // printed its own line.
  EXPECT_NE(out.text().find("\nError while reading error file: "), std::string::npos) << out.text();
  EXPECT_FALSE(checker.saveErrors(directory.path() + "/no-such-dir/saved.xml"));
}

TEST_F(KnownErrorCheckerTest, ActionsTurnFailuresIntoSkipsAndPasses) {
  load("<errors>"
       "<error id=\"s\" reason=\"result failure\" action=\"skip\" comment=\"slow\"/>"
       "<error id=\"t\" reason=\"result failure\" action=\"skip\"/>"
       "<error id=\"p\" reason=\"error failure\" action=\"pass\" comment=\"accepted\"/>"
       "<error id=\"k\" reason=\"result failure\" comment=\"known\"/>"
       "</errors>");
  // Only the action "skip" makes a test skipped beforehand; "pass" lets it run and changes the
  // verdict later.
  EXPECT_TRUE(checker.isSkippedTest("s"));
  EXPECT_FALSE(checker.isSkippedTest("p"));
  EXPECT_FALSE(checker.isSkippedTest("other"));
  // The entry's comment travels with the changed verdict. "s" has the comment "slow" and gives
  // "skip s : slow", while "t" has none and gives plain "skip t".
  checker.reportFail(named("s"), "r", {}, "");
  checker.reportFailNoError(named("t"), "r", "");
  checker.reportFailUnexpectedError(named("p"), "e", "");
  checker.reportFail(named("k"), "r", {"x"}, "mine");
  const std::vector<std::string> forwarded = {
      "skip s : slow", "skip t", "pass p : accepted",
      // The entry's comment replaces the reported one.
      "fail k [r] {x} : known",
  };
  EXPECT_EQ(wrapped.calls, forwarded);
  // Turning the failure into a pass for the wrapped listener leaves the entry and its reason in
  // place.
  EXPECT_EQ(checker.getErrors().at("p").reason, "error failure");
  EXPECT_TRUE(checker.getFailures().empty());
  EXPECT_EQ(summary(true), "");
}

TEST_F(KnownErrorCheckerTest, UnexpectedFailuresAndPasses) {
  load("<errors>"
       "<error id=\"fixed\" reason=\"result failure\"/>"
       "<error id=\"looked-at\" reason=\"inspect\"/>"
       "<error id=\"untouched\" reason=\"error failure\"/>"
       "</errors>");
  // This entry expects a failure, so the pass is unexpected and the entry goes. The next one has
  // the reason "inspect", for which a pass is no surprise, and its entry stays.
  checker.reportPass(named("fixed"), "");
  checker.reportPass(named("looked-at"), "");
  checker.reportFailUnexpectedError(named("new-b"), "oops", "c");
  checker.reportFailNoError(named("new-a"), "1", "");
  checker.reportInspect(named("odd"), "r", {}, "");
  // Unexpected failures are listed in the order they were reported, new-b before new-a, whereas
  // the saved file sorts them by id.
  EXPECT_EQ(checker.getFailures(), (std::vector<std::string>{"new-b", "new-a"}));
  EXPECT_EQ(summary(false), std::string(72, '*') +
                                "\n2 unexpected failures:\n\tnew-b\n\tnew-a\n"
                                "1 unexpected passes:\n\tfixed\n");
  // An entry whose test did not report in this run is kept, as "untouched" shows. The inspect
  // verdict adds "odd" to the file without counting as an unexpected failure.
  EXPECT_EQ(saved(),
            "<errors>\n"
            "  <error id=\"looked-at\" reason=\"inspect\"/>\n"
            "  <error id=\"new-a\" reason=\"no error failure\"/>\n"
            "  <error id=\"new-b\" reason=\"error failure\" comment=\"c\"/>\n"
            "  <error id=\"odd\" reason=\"inspect\"/>\n"
            "  <error id=\"untouched\" reason=\"error failure\"/>\n"
            "</errors>\n");
}

// The states of an update case report one after the other under one name; any failing state fails the case.
TEST_F(KnownErrorCheckerTest, StatesOfAnUpdateCase) {
  load(
      "<errors><error id=\"known-late\" reason=\"result failure\" comment=\"not-built: later\"/>"
      "<error id=\"known-early\" reason=\"result failure\"/></errors>");
  // Here the pass comes first and the failure second. The case must not end up as an unexpected
  // pass, and its entry must still be there afterwards.
  checker.reportPass(named("known-late"), "");
  checker.reportFail(named("known-late"), "", {}, "");
  // The same in the other order: once a state has failed, a later pass under the same name does
  // not clear the entry.
  checker.reportFail(named("known-early"), "", {}, "");
  checker.reportPass(named("known-early"), "");
  // For names without an entry, one failing state is enough for an unexpected failure, whichever
  // state it is, and the name is listed once.
  checker.reportPass(named("new-late"), "");
  checker.reportFail(named("new-late"), "", {}, "");
  checker.reportFail(named("new-early"), "", {}, "");
  checker.reportPass(named("new-early"), "");
  checker.reportPass(named("inspected-late"), "");
  checker.reportInspect(named("inspected-late"), "", {}, "");
  EXPECT_EQ(checker.getFailures(), (std::vector<std::string>{"new-late", "new-early"}));
  EXPECT_TRUE(checker.getPasses().empty());
  for (const char* name : {"known-late", "known-early", "new-late", "new-early"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(checker.getErrors().count(name), 1u);
    EXPECT_EQ(checker.getErrors().at(name).reason, "result failure");
  }
  EXPECT_EQ(checker.getErrors().at("inspected-late").reason, "inspect");
  // A state that fails after another passed keeps the entry's reason.
  EXPECT_EQ(checker.getErrors().at("known-late").comment, "not-built: later");
  // The line about unexpected passes is left out when there are none.
  EXPECT_EQ(summary(false), std::string(72, '*') + "\n2 unexpected failures:\n\tnew-late\n\tnew-early\n");
}

TEST_F(KnownErrorCheckerTest, ForwardsEverythingElse) {
  // No file is loaded here, so no entry can change a verdict and the calls must arrive unaltered
  // and in order. The skip keeps the reason it was reported with.
  checker.reportVersion("1.0.3", true);
  checker.startTestGroup("G");
  checker.reportSkip(named("s"), "no XSLT");
  checker.reportPass(named("p"), "fine");
  checker.endTestGroup();
  EXPECT_EQ(wrapped.calls, (std::vector<std::string>{"version 1.0.3 update", "start G", "skip s : no XSLT",
                                                      "pass p : fine", "end"}));
}

}  // namespace
