// Cost of the DOM store on the XMark document: its load against Xerces-C's
// own XercesDOMParser on the same bytes (interleaved in one run, the compact
// store's load beside them), count(//*) against that load, the growth of a
// document-order sort of n, 2n, 4n and 8n shuffled siblings, and the twenty
// XMark queries on both stores over the whole document.
// Usage: vantor_xerces_store_bench FILE [ROUNDS] [QUERY_DIR], FILE an
// unpacked XMark document (auction-0.1.xml), QUERY_DIR the q1.xq ... q20.xq
// files (by default the directory of FILE).
#include <vantor/ast/StaticType.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/impl/XQContextImpl.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/fastxdm/FastXDMConfiguration.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/schema/DocumentCache.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/UTF8Str.hpp>
#include <vantor/utils/XStr.hpp>
#include <vantor/xerces/XercesConfiguration.hpp>

#include "CountingHandler.hpp"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <chrono>
#include <random>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Compares the DOM store with the compact store and with a bare XercesDOMParser, printing the
// figures as it goes. main reads the document into memory once and wraps each configuration in a
// Store, which parses those bytes through its own long-lived context. After the load rounds it
// loads one document per store and keeps it, and runQuery evaluates the queries over these.
// sortSiblings builds its own trees instead. Times are medians of wall-clock measurements, and a
// query that raises an XQException is reported in the output without ending the run.
XERCES_CPP_NAMESPACE_USE

namespace {

double seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Works on a copy, so the caller's order is kept. With an even count it takes the upper of the two
// middle values: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and index 2 gives 3. No values give 0.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// A file that cannot be opened gives an empty string, the same as an empty file; main tests for
// that instead of an error.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// The bytes read in place, as a file would be, not copied into the stream.
struct Source {
  // Keeps a pointer into bytes, which must outlive this object.
  explicit Source(const std::string& bytes)
    : source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), "auction.xml") {
    source.setCopyBufToStream(false);
  }
  MemBufInputSource source;
};

// A long-lived context of one store that loads the document whole.
struct Store {
  Store(VantorConfiguration* configuration, const char* name)
    : configuration(configuration),
      name(name),
      loader(configuration, VantorEnums::LANG_XQUERY, XMLPlatformUtils::fgMemoryManager) {
    // Applies to both stores, so their load times compare the same kind of parse.
    loader.getDocumentCache()->setDoPSVI(false);
  }
  Node::Ptr load(const std::string& bytes) {
    Source source(bytes);
    return loader.parseDocument(source.source, nullptr, nullptr);
  }
  VantorConfiguration* configuration;
  const char* name;
  XQContextImpl loader;
};

// The outcome of runQuery: seconds is the median, events the count of the last round that
// finished. After a failure seconds stays 0.
struct Run {
  bool failed = false;
  std::string error;
  std::int64_t events = 0;
  double seconds = 0;
};

// Compiles `text` for `store` and runs it `rounds` times over `document`, a
// fresh dynamic context each time; the median time of a run.
Run runQuery(Store& store, const std::string& text, const Node::Ptr& document, int rounds) {
  Run run;
  try {
    DynamicContext* context = Vantor::createContext(Vantor::LANG_XQUERY, store.configuration);
    // Declares the context item as exactly one document node, which is what each round sets below.
    context->setContextItemType(StaticType(StaticType::DOCUMENT_TYPE, 1, 1));
    context->setProjection(false);
    AutoDelete<XQQuery> query(Vantor::parse(XStr(text.c_str()).str(), context));
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
      AutoDelete<DynamicContext> dynamic(query->createDynamicContext());
      dynamic->setContextItem(document);
      dynamic->setContextPosition(1);
      dynamic->setContextSize(1);
      CountingHandler handler;
      // Compilation, the dynamic context and the handler are all done by now, so only the
      // execution is timed.
      const auto start = std::chrono::steady_clock::now();
      query->execute(&handler, dynamic.get());
      times.push_back(seconds(start));
      run.events = handler.events;
    }
    run.seconds = median(times);
  } catch (const XQException& e) {
    // Reached by an error in compiling as well as in running; the times of rounds already done are
    // dropped.
    run.failed = true;
    run.error = UTF8Str(e.getReason()).str();
  }
  return run;
}

// Sorts `n` shuffled sibling elements of one constructed tree of `store`
// into document order; the median time of `rounds` sorts.
double sortSiblings(Store& store, int n, int rounds) {
  // For n = 4000 the query builds one r element with 4000 empty c children and returns those
  // children.
  const std::string text = "<r>{for $i in 1 to " + std::to_string(n) + " return <c/>}</r>/c";
  DynamicContext* context = Vantor::createContext(Vantor::LANG_XQUERY, store.configuration);
  AutoDelete<XQQuery> query(Vantor::parse(XStr(text.c_str()).str(), context));
  AutoDelete<DynamicContext> dynamic(query->createDynamicContext());
  const Sequence siblings = query->execute(dynamic.get())->toSequence(dynamic.get());
  std::vector<Item::Ptr> shuffled(siblings.begin(), siblings.end());
  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    // Seeding with the round number makes the permutations repeatable: for the same n and rounds
    // both stores sort the same orders. Each round shuffles the order left by the one before.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(round));
    // A new sequence for every round, because the sort works in place and would otherwise meet
    // sorted input. It is filled before the clock starts.
    Sequence sorted(dynamic->getMemoryManager());
    for (const Item::Ptr& item : shuffled) sorted.addItem(item);
    const auto start = std::chrono::steady_clock::now();
    sorted.sortIntoDocumentOrder(dynamic.get());
    times.push_back(seconds(start));
  }
  return median(times);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [ROUNDS] [QUERY_DIR]\n", argv[0]);
    return 2;
  }
  // atoi gives 0 for text that is no number, so the lower bound of 1 keeps at least one round and
  // the medians are never taken of nothing.
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  std::string queryDir = argc > 3 ? argv[3] : std::string(argv[1]);
  // Keeps the part up to the last slash: data/auction.xml gives data/. Without a slash
  // find_last_of returns npos, and npos + 1 wraps to 0, which leaves an empty string and so the
  // current directory.
  if (argc <= 3) queryDir = queryDir.substr(0, queryDir.find_last_of('/') + 1);
  if (!queryDir.empty() && queryDir.back() != '/') queryDir += '/';
  const std::string bytes = readFile(argv[1]);
  if (bytes.empty()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  // Declared outside the block below, so the stores and documents are gone before the library
  // object is destroyed.
  const Vantor library;
  {
    XercesConfiguration domConfiguration;
    Store compact(FastXDMConfiguration::getDefault(), "compact");
    Store dom(&domConfiguration, "DOM");

    std::vector<double> parser, domLoad, compactLoad;
    // One load of each kind per round, so a slow spell of the machine falls on all three instead
    // of on one.
    for (int round = 0; round < rounds; ++round) {
      {
        XercesDOMParser reference;
        reference.setDoNamespaces(true);
        Source source(bytes);
        const auto start = std::chrono::steady_clock::now();
        reference.parse(source.source);
        parser.push_back(seconds(start));
      }
      {
        const auto start = std::chrono::steady_clock::now();
        const Node::Ptr document = dom.load(bytes);
        // Taken while the document is still held, so freeing the tree is not part of the load
        // time.
        domLoad.push_back(seconds(start));
      }
      {
        const auto start = std::chrono::steady_clock::now();
        const Node::Ptr document = compact.load(bytes);
        compactLoad.push_back(seconds(start));
      }
    }
    const double parserTime = median(parser), domTime = median(domLoad);
    std::printf("document               %.1f MB, medians of %d interleaved rounds\n", bytes.size() / 1e6, rounds);
    std::printf("XercesDOMParser        %.3f s\n", parserTime);
    std::printf("DOM store load         %.3f s   ratio to XercesDOMParser %.2f (target <= 1.5)\n", domTime,
                domTime / parserTime);
    std::printf("compact store load     %.3f s   ratio to XercesDOMParser %.2f\n", median(compactLoad),
                median(compactLoad) / parserTime);

    const Node::Ptr domDocument = dom.load(bytes);
    const Node::Ptr compactDocument = compact.load(bytes);
    // If the query fails, the line below shows 0.000 s and a ratio of 0.00, followed by the
    // reason.
    const Run count = runQuery(dom, "count(//*)", domDocument, rounds);
    std::printf("count(//*), DOM store  %.3f s   ratio to its load %.2f (target <= 0.5)%s\n", count.seconds,
                count.seconds / domTime, count.failed ? (" failed: " + count.error).c_str() : "");

    std::printf("\nDocument-order sort of n shuffled siblings (ms; each doubling should stay within about 2.3x):\n");
    std::printf("| n | compact | DOM |\n|---:|---:|---:|\n");
    // Runs n = 4000, 8000, 16000 and 32000. A sort growing as n log n takes about 2.17 times as
    // long from 4000 to 8000, while a quadratic one would take 4 times.
    for (int n = 4000; n <= 32000; n *= 2)
      std::printf("| %d | %.1f | %.1f |\n", n, sortSiblings(compact, n, rounds) * 1e3,
                  sortSiblings(dom, n, rounds) * 1e3);

    std::printf("\nXMark queries over the whole document (median of %d runs each, ms):\n", rounds);
    std::printf("| query | compact | DOM | DOM/compact |\n|---|---:|---:|---:|\n");
    for (int q = 1; q <= 20; ++q) {
      const std::string text = readFile(queryDir + "q" + std::to_string(q) + ".xq");
      if (text.empty()) {
        std::printf("| q%d | no query file in %s | | |\n", q, queryDir.c_str());
        continue;
      }
      const Run onCompact = runQuery(compact, text, compactDocument, rounds);
      const Run onDOM = runQuery(dom, text, domDocument, rounds);
      // One failure is enough to drop the ratio, since a failed run has no time; the store that
      // succeeded is shown as "ran".
      if (onCompact.failed || onDOM.failed) {
        std::printf("| q%d | %s | %s | |\n", q, onCompact.failed ? onCompact.error.c_str() : "ran",
                    onDOM.failed ? onDOM.error.c_str() : "ran");
        continue;
      }
      // Only the event totals are compared, so equal totals do not prove equal results.
      std::printf("| q%d | %.1f | %.1f | %.2f%s |\n", q, onCompact.seconds * 1e3, onDOM.seconds * 1e3,
                  onDOM.seconds / onCompact.seconds, onCompact.events != onDOM.events ? " (the results differ)" : "");
      // Shows each finished row at once even when the output goes to a pipe or a file.
      std::fflush(stdout);
    }
  }
  return 0;
}
