// Element construction: `for $i in $numbers return <e n="{$i}">{$i}</e>` over
// 10^5 integers, streamed into the serialiser on a null target (push) or
// built into compact-store nodes (pull); reports the time per element.
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/context/VariableTypeStore.hpp>
#include <vantor/events/EventSerializer.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/VantorPlatformUtils.hpp>

#include <xercesc/framework/XMLFormatter.hpp>

#include <benchmark/benchmark.h>

XERCES_CPP_NAMESPACE_USE

namespace {

constexpr int kElements = 100000;

/// Takes the serialiser's bytes and keeps none of them.
class NullTarget : public XMLFormatTarget {
public:
  void writeChars(const XMLByte* const, const XMLSize_t count, XMLFormatter* const) override { bytes += count; }
  XMLSize_t bytes = 0;
};

/// The compiled query, `$numbers` declared as xs:integer* and bound to 1 to 10^5.
class ConstructionQuery {
public:
  ConstructionQuery() {
    DynamicContext* staticContext = Vantor::createContext();
    XPath2MemoryManager* mm = staticContext->getMemoryManager();
    // Lives as long as the context, which keeps a reference to it.
    StaticAnalysis* analysis = new (mm->allocate(sizeof(StaticAnalysis))) StaticAnalysis(mm);
    analysis->getStaticType() = StaticType(StaticType::DECIMAL_TYPE, 0, StaticType::UNLIMITED);
    staticContext->getVariableTypeStore()->declareGlobalVar(nullptr, mm->getPooledString(u"numbers"), *analysis,
                                                            nullptr);
    query_.set(Vantor::parse(u"for $i in $numbers return <e n=\"{$i}\">{$i}</e>", staticContext, u"bench.xq"));
  }

  /// A dynamic context with `$numbers` bound.
  DynamicContext* newContext() const {
    DynamicContext* context = query_->createDynamicContext();
    Sequence numbers(kElements, context->getMemoryManager());
    for (int i = 1; i <= kElements; ++i) numbers.addItem(context->getItemFactory()->createInteger(i, context));
    context->setExternalVariable(nullptr, u"numbers", Result(numbers));
    return context;
  }

  const XQQuery* get() const { return query_.get(); }

private:
  AutoDelete<XQQuery> query_;
};

void perElement(benchmark::State& state) {
  state.counters["per element"] = benchmark::Counter(
      static_cast<double>(kElements), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void constructAndSerialise(benchmark::State& state) {
  const ConstructionQuery query;
  for (auto _ : state) {
    state.PauseTiming();
    AutoDelete<DynamicContext> context(query.newContext());
    NullTarget target;
    state.ResumeTiming();
    EventSerializer serializer("UTF-8", "1.0", &target, context->getMemoryManager());
    query.get()->execute(&serializer, context.get());
    benchmark::DoNotOptimize(target.bytes);
  }
  perElement(state);
}
BENCHMARK(constructAndSerialise)->Unit(benchmark::kMillisecond);

void constructNodes(benchmark::State& state) {
  const ConstructionQuery query;
  for (auto _ : state) {
    state.PauseTiming();
    AutoDelete<DynamicContext> context(query.newContext());
    state.ResumeTiming();
    Result result = query.get()->execute(context.get());
    int count = 0;
    while (result->next(context.get()).notNull()) ++count;
    benchmark::DoNotOptimize(count);
  }
  perElement(state);
}
BENCHMARK(constructNodes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  VantorPlatformUtils::initialize();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  VantorPlatformUtils::terminate();
  return 0;
}
