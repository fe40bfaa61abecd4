// Parsing cost of the document cache: the XMark document scanned into a
// counting handler, against a bare Xerces-C SAX2 scan of the same bytes,
// the two interleaved.
// The document is the first argument left after the benchmark flags, else
// $VANTOR_XMARK, else ../shared/bench/xmark/auction-0.1.xml beside the repository.
#include "CountingHandler.hpp"

#include <vantor/schema/DocumentCacheImpl.hpp>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace {

std::string gDocument;

// The counts of `CountingHandler` from SAX2 callbacks.
class CountingSaxHandler : public DefaultHandler {
public:
  void startDocument() override { ++events; }
  void endDocument() override { ++events; }
  void startElement(const XMLCh*, const XMLCh*, const XMLCh*, const Attributes& attributes) override {
    events += 1 + static_cast<std::int64_t>(attributes.getLength());
  }
  void endElement(const XMLCh*, const XMLCh*, const XMLCh*) override { ++events; }
  void characters(const XMLCh*, const XMLSize_t) override { ++events; }
  void processingInstruction(const XMLCh*, const XMLCh*) override { ++events; }

  std::int64_t events = 0;
};

MemBufInputSource documentSource() {
  return MemBufInputSource(reinterpret_cast<const XMLByte*>(gDocument.data()), gDocument.size(), "auction.xml");
}

void documentCacheScan(benchmark::State& state) {
  DocumentCacheImpl cache(XMLPlatformUtils::fgMemoryManager);
  std::int64_t events = 0;
  for (auto _ : state) {
    CountingHandler handler;
    MemBufInputSource source = documentSource();
    cache.parseDocument(source, &handler, nullptr);
    events = handler.events;
  }
  state.counters["events"] = static_cast<double>(events);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(gDocument.size()));
}
BENCHMARK(documentCacheScan)->Unit(benchmark::kMillisecond);

void bareSaxScan(benchmark::State& state) {
  std::unique_ptr<SAX2XMLReader> reader(XMLReaderFactory::createXMLReader());
  reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
  std::int64_t events = 0;
  for (auto _ : state) {
    CountingSaxHandler handler;
    reader->setContentHandler(&handler);
    MemBufInputSource source = documentSource();
    reader->parse(source);
    events = handler.events;
  }
  state.counters["events"] = static_cast<double>(events);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(gDocument.size()));
}
BENCHMARK(bareSaxScan)->Unit(benchmark::kMillisecond);

// Prints as the console does, then the cache's time over the bare scan's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The median of repetitions when there are any, else the single run.
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && timeMs_.count(run.run_name.function_name) == 0) {
        timeMs_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        timeMs_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto cache = timeMs_.find("documentCacheScan");
    const auto bare = timeMs_.find("bareSaxScan");
    if (cache != timeMs_.end() && bare != timeMs_.end() && bare->second > 0) {
      std::printf("document cache / bare SAX2 scan: %.2fx\n", cache->second / bare->second);
    }
  }

private:
  std::map<std::string, double> timeMs_;
};

std::string documentPath(int argc, char** argv) {
  if (argc > 1) return argv[1];
  if (const char* env = std::getenv("VANTOR_XMARK")) return env;
  return std::string(VANTOR_SOURCE_DIR) + "/../shared/bench/xmark/auction-0.1.xml";
}

}  // namespace

int main(int argc, char** argv) {
  // The two scans are compared, so by default they run interleaved in
  // repetitions (the machine's drift then hits both alike); flags given
  // on the command line come later and win.
  std::vector<char*> args{argv[0]};
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  char repetitions[] = "--benchmark_repetitions=8";
  char aggregates[] = "--benchmark_report_aggregates_only=true";
  args.insert(args.end(), {interleave, repetitions, aggregates});
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  argc = count;
  argv = args.data();
  const std::string path = documentPath(argc, argv);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  gDocument = bytes.str();

  XMLPlatformUtils::Initialize();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  XMLPlatformUtils::Terminate();
  return 0;
}
