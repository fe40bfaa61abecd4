// //item as a snapshot through the DOM XPath interface's evaluate against the
// same query through the class interface over the same DOM, and the cost of
// one evaluate of a constant.
#include <vantor/context/DynamicContext.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/xerces/XercesConfiguration.hpp>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <benchmark/benchmark.h>

// Runs queries against one DOM document that xmark() parses on its first call and all three
// benchmarks share. EvaluateSnapshot and ClassInterfaceSequence each compile and run the path in
// every pass and report the items found per pass, so the two counters can be checked against each
// other. EvaluateConstant leaves the path out, so what remains is mostly the overhead of the call.
XERCES_CPP_NAMESPACE_USE

namespace {

/// XMark 0.1 parsed once by the "XPath2" implementation's LS parser.
class XMarkDOM {
public:
  XMarkDOM() {
    DOMImplementationLS* implementation = DOMImplementationRegistry::getDOMImplementation(u"XPath2");
    DOMLSParser* parser = implementation->createLSParser(DOMImplementationLS::MODE_SYNCHRONOUS, nullptr);
    parser->getDomConfig()->setParameter(XMLUni::fgDOMNamespaces, true);
    // Without this the parser would own the document, and its release below would leave document_
    // dangling.
    parser->getDomConfig()->setParameter(XMLUni::fgXercesUserAdoptsDOMDocument, true);
    document_ = parser->parseURI(VANTOR_XMARK_FILE);
    parser->release();
  }
  ~XMarkDOM() { document_->release(); }
  // A copy would release the same document a second time.
  XMarkDOM(const XMarkDOM&) = delete;
  XMarkDOM& operator=(const XMarkDOM&) = delete;

  DOMDocument* get() const { return document_; }

private:
  DOMDocument* document_;
};

// Constructed before main, and so before the static document in xmark(). Statics are destroyed in
// reverse order, so the document is released while the library still exists.
Vantor library;
XMarkDOM* xmark() {
  static XMarkDOM document;
  return &document;
}

void EvaluateSnapshot(benchmark::State& state) {
  // Fetched ahead of the loop, which keeps the one-time parse out of the timing.
  DOMDocument* document = xmark()->get();
  XMLSize_t total = 0;
  for (auto _ : state) {
    DOMXPathResult* result =
        document->evaluate(u"//item", document, nullptr, DOMXPathResult::SNAPSHOT_RESULT_TYPE, nullptr);
    total += result->getSnapshotLength();
    result->release();
  }
  benchmark::DoNotOptimize(total);
  state.counters["items"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}

void ClassInterfaceSequence(benchmark::State& state) {
  DOMDocument* document = xmark()->get();
  // Declared outside the loop so that it outlives the queries and contexts, which are given its
  // address.
  XercesConfiguration configuration;
  XMLSize_t total = 0;
  for (auto _ : state) {
    // Compiled each time, as evaluate compiles each time.
    AutoDelete<XQQuery> query(Vantor::parse(u"//item", Vantor::createContext(Vantor::LANG_XPATH, &configuration)));
    AutoDelete<DynamicContext> context(query->createDynamicContext());
    context->setContextItem(configuration.createNode(document, context.get()));
    // Collecting the whole sequence makes this pass find every item, as the snapshot does.
    const Sequence items = query->execute(context.get())->toSequence(context.get());
    total += items.getLength();
  }
  benchmark::DoNotOptimize(total);
  state.counters["items"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}

void EvaluateConstant(benchmark::State& state) {
  DOMDocument* document = xmark()->get();
  int total = 0;
  for (auto _ : state) {
    DOMXPathResult* result = document->evaluate(u"1", document, nullptr, DOMXPathResult::FIRST_RESULT_TYPE, nullptr);
    total += result->getIntegerValue();
    result->release();
  }
  benchmark::DoNotOptimize(total);
}

BENCHMARK(EvaluateSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(ClassInterfaceSequence)->Unit(benchmark::kMillisecond);
BENCHMARK(EvaluateConstant)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
