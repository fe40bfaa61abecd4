// Parse and compile time of the twenty XMark queries: the text to a tree
// with no pass (parse), to an optimised query (compile), and to a query
// resolved and typed only, without partial evaluation. A query the
// grammar cannot read yet is reported as skipped with its error.
// The queries are read from $VANTOR_XMARK_QUERIES, else from
// shared/bench/xmark beside the repository or one level above it.
#include <vantor/exceptions/XQException.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/UTF8Str.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

XERCES_CPP_NAMESPACE_USE

namespace {

std::string queryDirectory() {
  if (const char* dir = std::getenv("VANTOR_XMARK_QUERIES")) return dir;
  // Beside the repository, or beside the directory of worktrees it is in.
  const std::string source(VANTOR_SOURCE_DIR);
  for (const char* up : {"/..", "/../.."}) {
    const std::string candidate = source + up + "/shared/bench/xmark";
    if (std::FILE* file = std::fopen((candidate + "/q1.xq").c_str(), "r")) {
      std::fclose(file);
      return candidate;
    }
  }
  return source + "/../shared/bench/xmark";
}

/// Compiles `text` with `flags`; the error's reason when it fails.
std::string compile(const XMLCh* text, unsigned int flags) {
  try {
    AutoDelete<XQQuery> query(Vantor::parse(text, nullptr, nullptr, flags));
    return std::string();
  } catch (const XQException& e) {
    return UTF8Str(e.getReason()).str();
  }
}

void compileQuery(benchmark::State& state, const std::u16string& text, unsigned int flags) {
  const std::string error = compile(text.c_str(), flags);
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    AutoDelete<XQQuery> query(Vantor::parse(text.c_str(), nullptr, nullptr, flags));
    benchmark::DoNotOptimize(query.get());
  }
}

}  // namespace

int main(int argc, char** argv) {
  Vantor library;
  benchmark::Initialize(&argc, argv);
  for (int number = 1; number <= 20; ++number) {
    const std::string name = "q" + std::to_string(number);
    const std::string path = queryDirectory() + "/" + name + ".xq";
    XMLBuffer buffer;
    const std::u16string file(path.begin(), path.end());
    if (!Vantor::readQuery(file.c_str(), XMLPlatformUtils::fgMemoryManager, buffer)) {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
      return 1;
    }
    const std::u16string text(buffer.getRawBuffer());
    benchmark::RegisterBenchmark(("XMarkParse/" + name).c_str(), compileQuery, text, Vantor::PARSE_SKIP_PASSES)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("XMarkCompile/" + name).c_str(), compileQuery, text, 0u)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("XMarkCompileNoEvaluation/" + name).c_str(), compileQuery, text,
                                 static_cast<unsigned int>(Vantor::PARSE_SKIP_EVALUATION_PASSES))
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
