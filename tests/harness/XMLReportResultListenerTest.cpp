// The XML result report: its exact text, one line per case, and the worst state of an update case.
#include <vantor/harness/XMLReportResultListener.hpp>

#include <vantor/harness/TestCase.hpp>

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

namespace {

// Feeds outcomes straight into a listener, prints its report to a string and checks that text. Two
// tests match the whole document, and the third looks for one result attribute per sequence of
// outcomes. Each test makes its own listener, so no results carry over. Configuration calls come
// first, then the cases, and printing comes last through a helper that hides the run's date. The
// cases carry nothing but a name, so consecutive calls with the same name are what the report
// merges into one line.
TestCase named(const std::string& name) {
  TestCase testCase;
  testCase.name = name;
  return testCase;
}

// Both whole-document tests expect this text, with or without a transformation or other comments.
// Being a std::string, it also makes the joins with the literals on either side of it valid.
const std::string comparisonLine =
    "    <comparison><p>XML and fragment comparisons are performed by serializing the results, re-parsing them, "
    "and using a custom deep-equal like function. This function currently ignores any text nodes that consist "
    "entirely of whitespace.</p></comparison>\n";

// The report with the run's date replaced by DATE, after checking its form.
std::string reportOf(const XMLReportResultListener& report) {
  std::ostringstream out;
  report.printReport(out);
  // Checks digits and dashes only, so an impossible month would still match.
  const std::regex date("dateRun=\"[0-9]{4}-[0-9]{2}-[0-9]{2}\"");
  // An EXPECT rather than an ASSERT, because ASSERT macros cannot be used in a function that
  // returns a value. If the date is missing, the text goes back unreplaced and the caller's
  // comparison fails too.
  EXPECT_TRUE(std::regex_search(out.str(), date)) << out.str();
  return std::regex_replace(out.str(), date, "dateRun=\"DATE\"");
}

TEST(XMLReportResultListener, WritesConfigurationAndOneLinePerCase) {
  XMLReportResultListener report;
  // With false the root element gets the XQTSResult namespace; the update run below passes true
  // and gets XQUTSResult.
  report.reportVersion("1.0.3", false);
  report.setImplementation("Vantor", "0.1", "An engine & more");
  report.setOrganization("Org", "");
  // Shows up twice in the output: as anonymous-result-column on the implementation and as
  // anonymous on the organization.
  report.setAnonymous(true);
  report.setSubmittor("Dev", "dev@example.com");
  report.addImplementationDefinedItem("collations", "codepoint");
  // Added before "Full Axis" but expected after it, so the features are not written in the order
  // of these calls.
  report.addFeature("Schema Import", false);
  report.addFeature("Full Axis", true);
  report.addContextProperty("Default collation", "static", "codepoint");
  // The empty first argument leaves out the transformation element, while the second becomes
  // otherComments. EmptyUpdateRun covers the reverse.
  report.setTestRun("", "none");

  // Group calls leave no trace in the expected text.
  report.startTestGroup("ignored");
  report.reportPass(named("a"), "");
  // An update case: the failing middle state decides, whatever comes after it.
  report.reportPass(named("u"), "");
  // Only the last argument reaches the report, as the comment; "r" appears nowhere. The later pass
  // changes neither the result nor this comment.
  report.reportFail(named("u"), "r", {}, "second state");
  report.reportPass(named("u"), "third state");
  report.reportSkip(named("s"), "no XSLT");
  // An inspect result without a comment gets a default one, unlike a pass or fail, which then has
  // no comment attribute.
  report.reportInspect(named("i"), "", {}, "");
  report.reportInspect(named("j"), "", {}, "looks odd");
  report.reportFailNoError(named("n"), "", "");
  // Covers attribute escaping of quotes, angle brackets and ampersands, in the name as well as in
  // the comment.
  report.reportFailUnexpectedError(named("q\"<&"), "", "x \"y\" & <z>");
  report.endTestGroup();

  const std::string expected =
      "<test-suite-result xmlns=\"http://www.w3.org/2005/02/query-test-XQTSResult\">\n"
      "\n"
      "  <implementation name=\"Vantor\" version=\"0.1\" anonymous-result-column=\"true\">\n"
      "\n"
      "    <organization name=\"Org\" anonymous=\"true\"/>\n"
      "\n"
      "    <submittor name=\"Dev\" email=\"dev@example.com\"/>\n"
      "\n"
      "    <description>An engine &amp; more</description>\n"
      "\n"
      "    <implementation-defined-items>\n"
      "      <implementation-defined-item name=\"collations\" value=\"codepoint\"/>\n"
      "    </implementation-defined-items>\n"
      "\n"
      "    <features>\n"
      "      <feature name=\"Full Axis\" supported=\"true\"/>\n"
      "      <feature name=\"Schema Import\" supported=\"false\"/>\n"
      "    </features>\n"
      "\n"
      "    <context-properties>\n"
      "      <context-property name=\"Default collation\" context-type=\"static\" value=\"codepoint\"/>\n"
      "    </context-properties>\n"
      "\n"
      "  </implementation>\n"
      "\n"
      "  <syntax>XQuery</syntax>\n"
      "\n"
      "  <test-run dateRun=\"DATE\">\n"
      "    <test-suite version=\"1.0.3\"/>\n"
      + comparisonLine +
      "    <otherComments>none</otherComments>\n"
      "  </test-run>\n"
      "\n"
      "  <test-case name=\"a\" result=\"pass\"/>\n"
      "  <test-case name=\"u\" result=\"fail\" comment=\"second state\"/>\n"
      "  <test-case name=\"s\" result=\"not applicable\" comment=\"no XSLT\"/>\n"
      "  <test-case name=\"i\" result=\"cannot tell\" comment=\"result has not been inspected\"/>\n"
      "  <test-case name=\"j\" result=\"cannot tell\" comment=\"looks odd\"/>\n"
      "  <test-case name=\"n\" result=\"fail\"/>\n"
      "  <test-case name=\"q&quot;&lt;&amp;\" result=\"fail\" comment=\"x &quot;y&quot; &amp; &lt;z&gt;\"/>\n"
      "\n"
      "</test-suite-result>\n";
  EXPECT_EQ(reportOf(report), expected);
}

TEST(XMLReportResultListener, EmptyUpdateRun) {
  XMLReportResultListener report;
  report.reportVersion("1.0.0", true);
  report.setTestRun("XQueryX to XQuery", "");
  // Nothing was configured, so the name attributes are written empty, while version, email,
  // description and the optional sections disappear. With no cases, two blank lines remain before
  // the end tag.
  const std::string expected =
      "<test-suite-result xmlns=\"http://www.w3.org/2005/02/query-test-XQUTSResult\">\n"
      "\n"
      "  <implementation name=\"\">\n"
      "\n"
      "    <organization name=\"\"/>\n"
      "\n"
      "    <submittor name=\"\"/>\n"
      "\n"
      "  </implementation>\n"
      "\n"
      "  <syntax>XQuery</syntax>\n"
      "\n"
      "  <test-run dateRun=\"DATE\">\n"
      "    <test-suite version=\"1.0.0\"/>\n"
      "    <transformation>XQueryX to XQuery</transformation>\n"
      + comparisonLine +
      "  </test-run>\n"
      "\n"
      "\n"
      "</test-suite-result>\n";
  EXPECT_EQ(reportOf(report), expected);
}

TEST(XMLReportResultListener, StatesKeepTheWorstResult) {
  struct Sequence {
    std::vector<const char*> results;
    const char* written;
  };
  // Together the rows rank fail above cannot tell, above not applicable, above pass. In pass,
  // inspect, skip, the final skip does not lower the cannot tell reached before it.
  const Sequence sequences[] = {
      {{"fail", "pass"}, "fail"},
      {{"pass", "fail"}, "fail"},
      {{"skip", "fail", "inspect"}, "fail"},
      {{"pass", "inspect", "skip"}, "cannot tell"},
      {{"pass", "skip"}, "not applicable"},
      {{"pass", "pass"}, "pass"},
  };
  for (const Sequence& s : sequences) {
    SCOPED_TRACE(s.written);
    XMLReportResultListener report;
    // Copying into a std::string makes the comparisons below compare characters, not pointers. A
    // word outside the four would report nothing.
    for (const std::string result : s.results) {
      if (result == "pass") report.reportPass(named("u"), "");
      if (result == "fail") report.reportFail(named("u"), "", {}, "");
      if (result == "skip") report.reportSkip(named("u"), "");
      if (result == "inspect") report.reportInspect(named("u"), "", {}, "");
    }
    const std::string text = reportOf(report);
    // The search stops at the quote that closes the result, since a comment attribute may follow,
    // as it does for inspect.
    EXPECT_NE(text.find(std::string("<test-case name=\"u\" result=\"") + s.written + "\""), std::string::npos) << text;
    // First and last occurrence coincide, so the states were merged into a single line.
    EXPECT_EQ(text.find("<test-case"), text.rfind("<test-case"));
  }
}

}  // namespace
