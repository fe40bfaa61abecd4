// Reading a long sequence item by item through XQC against the same loop
// through the class interface, both over the DOM configuration.
#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/Numeric.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/xerces/XercesConfiguration.hpp>
#include <vantor/xqc/xqc.h>

#include <benchmark/benchmark.h>

namespace {

// Must equal the upper bound in the query below and in the literal that ClassInterfaceNextAndInt
// parses. It only feeds the items-per-second figure, so a mismatch would go unnoticed and falsify
// the rate.
constexpr int items = 1000000;
const char query[] = "1 to 1000000";

void XQCNextAndIntegerValue(benchmark::State& state) {
  XQC_Implementation* impl = createVantorXQCImplementation(1);
  XQC_Expression* expression = nullptr;
  if (impl->prepare(impl, query, nullptr, &expression) != XQC_NO_ERROR) state.SkipWithError("prepare failed");
  long long total = 0;
  for (auto _ : state) {
    XQC_Sequence* sequence = nullptr;
    expression->execute(expression, nullptr, &sequence);
    int value = 0;
    // Any code other than XQC_NO_ERROR ends the loop, the end of the sequence included.
    while (sequence->next(sequence) == XQC_NO_ERROR) {
      sequence->integer_value(sequence, &value);
      total += value;
    }
    // Each execute hands out a new sequence, released here within the timed loop; the expression
    // and then the implementation go only after the last iteration.
    sequence->free(sequence);
  }
  benchmark::DoNotOptimize(total);
  state.SetItemsProcessed(state.iterations() * items);
  expression->free(expression);
  impl->free(impl);
}

void ClassInterfaceNextAndInt(benchmark::State& state) {
  Vantor library;
  XercesConfiguration configuration;
  const auto language =
      static_cast<Vantor::Language>(Vantor::LANG_FULL_TEXT | Vantor::LANG_UPDATE | Vantor::LANG_EXTENSIONS);
  // Compiled once, outside the loop, so an iteration covers the dynamic context, the execution and
  // the reading of the items. Being declared after library and configuration, the query is
  // destroyed before them.
  AutoDelete<XQQuery> compiled(Vantor::parse(u"1 to 1000000", Vantor::createContext(language, &configuration)));
  long long total = 0;
  for (auto _ : state) {
    AutoDelete<DynamicContext> context(compiled->createDynamicContext());
    Result result = compiled->execute(context.get());
    // The cast to Numeric holds because a range expression yields nothing but xs:integer items;
    // another query would need a check here.
    for (Item::Ptr item = result->next(context.get()); !item.isNull(); item = result->next(context.get()))
      total += static_cast<const Numeric*>(item.get())->asInt();
  }
  benchmark::DoNotOptimize(total);
  state.SetItemsProcessed(state.iterations() * items);
}

BENCHMARK(XQCNextAndIntegerValue)->Unit(benchmark::kMillisecond);
BENCHMARK(ClassInterfaceNextAndInt)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
