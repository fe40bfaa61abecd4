// Throughput of the Unicode layer on a paragraph of mixed prose: normalisation, case folding and the
// word and sentence marks the full-text tokenizer works from.
#include <vantor/memory/XPath2MemoryManagerImpl.hpp>
#include <vantor/utils/UnicodeTransformer.hpp>

#include <xercesc/util/PlatformUtils.hpp>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using Transformation = XMLCh* (*)(const XMLCh*, XPath2MemoryManager*);

// Appends whole sentences until the text holds at least 4096 UTF-16 units, so it ends past that
// mark and never in mid-sentence. The sentence has 86 units: 47 copies give 4042, so a 48th is
// added and the result is 4128.
std::u16string paragraph() {
  const std::u16string sentence =
      u"Mr. Smith paid $1,000.50 for the caf\u00E9's na\u00EFve Stra\u00DFe map, e.g. the one we can't find! ";
  std::u16string text;
  while (text.size() < 4096) text += sentence;
  return text;
}

void run(benchmark::State& state, Transformation f) {
  const std::u16string text = paragraph();
  XPath2MemoryManagerImpl mm;
  for (auto _ : state) {
    XMLCh* result = f(text.c_str(), &mm);
    benchmark::DoNotOptimize(result);
    // Freed in every iteration, so results do not pile up in the manager; the timing therefore
    // includes the release.
    mm.deallocate(result);
  }
  // Counts the input, not the result, at two bytes a unit: 4128 units are 8256 bytes per
  // iteration.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size() * 2));
}

BENCHMARK_CAPTURE(run, normalizeC, UnicodeTransformer::normalizeC);
BENCHMARK_CAPTURE(run, caseFold, UnicodeTransformer::caseFold);
BENCHMARK_CAPTURE(run, caseFoldAndRemoveDiacritics, UnicodeTransformer::caseFoldAndRemoveDiacritics);
BENCHMARK_CAPTURE(run, words, UnicodeTransformer::words);
BENCHMARK_CAPTURE(run, wordsAndSentences, UnicodeTransformer::wordsAndSentences);

}  // namespace

int main(int argc, char** argv) {
  XERCES_CPP_NAMESPACE::XMLPlatformUtils::Initialize();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  XERCES_CPP_NAMESPACE::XMLPlatformUtils::Terminate();
  return 0;
}
