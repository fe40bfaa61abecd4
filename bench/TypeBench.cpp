// Type questions of the document cache: derivation between built-in types,
// derivation of a schema type, and element, attribute and complex-type
// look-ups once a schema is loaded, counting every operator new.
#include <vantor/context/impl/XQContextImpl.hpp>
#include <vantor/schema/DocumentCacheImpl.hpp>
#include <vantor/utils/VantorPlatformUtils.hpp>
#include <vantor/utils/XStr.hpp>

#include "AllocationCounter.hpp"
#include "support/TestConfiguration.hpp"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

// Times single questions put to one DocumentCacheImpl. main builds the Fixture on its stack
// between platform start-up and shutdown and publishes it through the global pointer, which each
// benchmark body reads. The built-in type benchmarks need no schema and are registered first, so
// in the default order they run before one is in the cache. The others call withSchema ahead of
// the timed loop, so the load is not counted in it.
XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh* const xs = SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
const XMLCh tiny[] = u"urn:tiny";

// One cache for every benchmark; `withSchema` loads tests/data/schema/tiny.xsd into it.
struct Fixture {
  // Must stay ahead of context, which takes its address: members are built in this order and
  // destroyed in reverse.
  vt::TestConfiguration configuration;
  XQContextImpl context{&configuration, VantorEnums::LANG_XQUERY, XMLPlatformUtils::fgMemoryManager};
  DocumentCacheImpl cache{XMLPlatformUtils::fgMemoryManager};

  bool loaded = false;

  // The library may call a benchmark function several times while it settles the iteration count,
  // so repeated calls must cost nothing. The flag is set only after loadSchema returns, so a load
  // that throws is tried again by the next caller.
  void withSchema() {
    if (loaded) return;
    const std::string location = std::string("file://") + VANTOR_SOURCE_DIR + "/tests/data/schema/tiny.xsd";
    cache.loadSchema(tiny, XStr(location.c_str()).str(), &context, nullptr);
    loaded = true;
  }
};

Fixture* fixture = nullptr;

template <class Op>
void run(benchmark::State& state, Op op) {
  bench::runCounted(state, op);
}

void BM_BuiltInDerivation(benchmark::State& state) {
  run(state, [] {
    benchmark::DoNotOptimize(
        fixture->cache.isTypeOrDerivedFromType(xs, SchemaSymbols::fgDT_INT, xs, SchemaSymbols::fgDT_DECIMAL));
  });
}

void BM_BuiltInNonDerivation(benchmark::State& state) {
  // The answer here is false: integer is derived from decimal, not the other way round. In the
  // benchmark above, int reaches decimal through long and integer.
  run(state, [] {
    benchmark::DoNotOptimize(
        fixture->cache.isTypeOrDerivedFromType(xs, SchemaSymbols::fgDT_DECIMAL, xs, SchemaSymbols::fgDT_INTEGER));
  });
}

// Names that are copies of the constants, as a pool or a parser would hand them over.
void BM_BuiltInDerivationByText(benchmark::State& state) {
  // Separate arrays have other addresses than the SchemaSymbols constants, so comparing pointers
  // cannot match them and the text must be read. They are static so that the lambda can use them
  // without a capture.
  static const XMLCh uri[] = u"http://www.w3.org/2001/XMLSchema";
  static const XMLCh intName[] = u"int";
  static const XMLCh decimalName[] = u"decimal";
  run(state, [] { benchmark::DoNotOptimize(fixture->cache.isTypeOrDerivedFromType(uri, intName, uri, decimalName)); });
}

void BM_SchemaTypeDerivation(benchmark::State& state) {
  fixture->withSchema();
  run(state,
      [] { benchmark::DoNotOptimize(fixture->cache.isTypeOrDerivedFromType(tiny, u"extended", tiny, u"base")); });
}

void BM_ElementDecl(benchmark::State& state) {
  fixture->withSchema();
  run(state, [] { benchmark::DoNotOptimize(fixture->cache.getElementDecl(tiny, u"root")); });
}

void BM_AttributeDecl(benchmark::State& state) {
  fixture->withSchema();
  run(state, [] { benchmark::DoNotOptimize(fixture->cache.getAttributeDecl(tiny, u"global")); });
}

void BM_ComplexTypeInfo(benchmark::State& state) {
  fixture->withSchema();
  run(state, [] { benchmark::DoNotOptimize(fixture->cache.getComplexTypeInfo(tiny, u"extended")); });
}

}  // namespace

BENCHMARK(BM_BuiltInDerivation);
BENCHMARK(BM_BuiltInNonDerivation);
BENCHMARK(BM_BuiltInDerivationByText);
BENCHMARK(BM_SchemaTypeDerivation);
BENCHMARK(BM_ElementDecl);
BENCHMARK(BM_AttributeDecl);
BENCHMARK(BM_ComplexTypeInfo);

int main(int argc, char** argv) {
  VantorPlatformUtils::initialize();
  benchmark::Initialize(&argc, argv);
  {
    // The inner block destroys the fixture, and the cache with it, before the platform is
    // terminated below.
    Fixture f;
    fixture = &f;
    benchmark::RunSpecifiedBenchmarks();
    fixture = nullptr;
  }
  benchmark::Shutdown();
  VantorPlatformUtils::terminate();
  return 0;
}
