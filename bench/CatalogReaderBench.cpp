// Reading the whole W3C XQuery Test Suite catalog (every query file included) and comparing every expected result
// with itself. The suite directory is the first argument left after the benchmark flags, else $VANTOR_XQTS_DIR,
// else ../shared/conformance/xqts beside the repository.
#include <vantor/harness/CatalogTestRunner.hpp>
#include <vantor/harness/TestCase.hpp>
#include <vantor/harness/TestSuiteParser.hpp>
#include <vantor/harness/TestSuiteResultListener.hpp>

#include <xercesc/util/PlatformUtils.hpp>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// Times full passes over the test catalog, once skipping the cases and once comparing their
// expected results. main stores the path in gCatalog before any benchmark starts, because run
// takes it from there. Each pass joins a new listener, runner and parser: the parser is given the
// runner, whose evaluate counts the cases and, in compare mode, sends each expected text back
// through testResults.
XERCES_CPP_NAMESPACE_USE

namespace {

std::string gCatalog;

class CountingListener : public TestSuiteResultListener {
public:
  void startTestGroup(const std::string&) override {}
  void endTestGroup() override {}
  void reportPass(const TestCase&, const std::string&) override { ++verdicts; }
  void reportInspect(const TestCase&, const std::string&, const std::vector<std::string>&,
                     const std::string&) override { ++verdicts; }
  void reportSkip(const TestCase&, const std::string&) override { ++verdicts; }
  void reportFail(const TestCase&, const std::string&, const std::vector<std::string>&,
                  const std::string&) override { ++verdicts; }
  void reportFailNoError(const TestCase&, const std::string&, const std::string&) override { ++verdicts; }
  void reportFailUnexpectedError(const TestCase&, const std::string&, const std::string&) override { ++verdicts; }
  long verdicts = 0;
};

// Skips every case, or compares each expected result with its own text.
class BenchRunner : public CatalogTestRunner {
public:
  // In compare(compare) the outer name is the member and the inner one the parameter.
  BenchRunner(TestSuiteResultListener* listener, bool compare) : CatalogTestRunner(listener), compare(compare) {}
  long cases = 0;

protected:
  TestOutcome evaluate(const TestCase& testCase, const TestCaseInputs&) override {
    ++cases;
    if (!compare) return {TestOutcome::Skip, ""};
    for (const auto& [url, method] : testCase.outputFiles) {
      TestCase single = testCase;
      // The copy names one output file, so the comparison has that file alone to go by. A case
      // with three output files is copied, read and tested three times.
      single.outputFiles = {{url, method}};
      std::string expected;
      readExpectedResult(url, expected);
      testResults(single, expected);
    }
    return {TestOutcome::Skip, ""};
  }

private:
  bool compare;
};

void run(benchmark::State& state, bool compare) {
  long cases = 0;
  for (auto _ : state) {
    CountingListener listener;
    BenchRunner runner(&listener, compare);
    TestSuiteParser parser(gCatalog, &runner);
    parser.run();
    // Overwritten in each pass, not summed, so three passes over N cases report N.
    cases = runner.cases;
  }
  state.counters["cases"] = static_cast<double>(cases);
}

void BM_ReadCatalog(benchmark::State& state) {
  run(state, false);
}
BENCHMARK(BM_ReadCatalog)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadCatalogAndCompareExpectedResults(benchmark::State& state) {
  run(state, true);
}
BENCHMARK(BM_ReadCatalogAndCompareExpectedResults)->Unit(benchmark::kMillisecond)->Iterations(1);

std::string suiteDirectory(int argc, char** argv) {
  if (argc > 1) return argv[1];
  // A variable that is set but empty still counts as set, and the path becomes /XQTSCatalog.xml.
  if (const char* env = std::getenv("VANTOR_XQTS_DIR")) return env;
  return std::string(VANTOR_SOURCE_DIR) + "/../shared/conformance/xqts";
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // This has to follow benchmark::Initialize, which takes its own flags out of argv and lowers
  // argc, so that argv[1] can be the directory.
  gCatalog = suiteDirectory(argc, argv) + "/XQTSCatalog.xml";
  if (!std::filesystem::exists(gCatalog)) {
    std::fprintf(stderr, "cannot read %s\n", gCatalog.c_str());
    return 1;
  }
  // The parsers are locals of the benchmark loop, so they are created after this call and gone
  // before Terminate.
  XMLPlatformUtils::Initialize();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  XMLPlatformUtils::Terminate();
  return 0;
}
