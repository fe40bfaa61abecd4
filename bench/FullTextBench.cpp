// Full-text search against the string functions on XMark: the time of
// count(//item[description contains text "gold"]) beside that of
// count(//item[contains(lower-case(description), "gold")]), the two run in
// alternation in one process, and the arena a search leaves behind as it
// reaches more items, which stays flat.
// Usage: vantor_fulltext_bench [FILE] [ROUNDS], FILE an XMark document
// ($VANTOR_XMARK, else auction-0.1.xml of the shared bench directory),
// ROUNDS 15 by default.
#include <vantor/ast/StaticType.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/UTF8Str.hpp>
#include <vantor/utils/XStr.hpp>

#include "ProcessStatus.hpp"

#include <xercesc/framework/LocalFileInputSource.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace {

const char fullTextQuery[] = "count(//item[description contains text \"gold\"])";
const char stringQuery[] = "count(//item[contains(lower-case(description), \"gold\")])";
/// Both searches over the first $k items only.
const char fullTextPrefix[] =
    "declare variable $k external; count((//item)[position() le $k][description contains text \"gold\"])";
const char stringPrefix[] =
    "declare variable $k external; count((//item)[position() le $k][contains(lower-case(description), \"gold\")])";

XQQuery* compile(const char* text) {
  const auto language = static_cast<Vantor::Language>(Vantor::LANG_XQUERY | Vantor::LANG_FULL_TEXT);
  DynamicContext* context = Vantor::createContext(language);
  context->setContextItemType(StaticType(StaticType::DOCUMENT_TYPE, 1, 1));
  // One document, read whole, serves both queries.
  context->setProjection(false);
  return Vantor::parse(XStr(text).str(), context, XStr("bench.xq").str());
}

struct Run {
  double ms;
  std::string result;
  unsigned long arenaBytes;
};

/// One evaluation in a fresh dynamic context: its time, its result and what
/// it left in that context's arena.
Run run(XQQuery* query, const Node::Ptr& document, long k = -1) {
  AutoDelete<DynamicContext> context(query->createDynamicContext());
  context->setContextItem(document);
  context->setContextPosition(1);
  context->setContextSize(1);
  if (k >= 0) {
    const Item::Ptr bound = context->getItemFactory()->createInteger(static_cast<int>(k), context.get());
    context->setExternalVariable(nullptr, XStr("k").str(), Result(bound));
  }
  const unsigned long before = context->getMemoryManager()->getTotalAllocatedMemory();
  const auto start = std::chrono::steady_clock::now();
  Result result = query->execute(context.get());
  const Item::Ptr item = result->next(context.get());
  const auto end = std::chrono::steady_clock::now();
  Run r;
  r.ms = std::chrono::duration<double, std::milli>(end - start).count();
  r.result = UTF8Str(item->asString(context.get())).str();
  r.arenaBytes = context->getMemoryManager()->getTotalAllocatedMemory() - before;
  return r;
}

/// The document named, else $VANTOR_XMARK, else XMark 0.1 in the shared
/// bench directory beside the checkout or beside its worktree.
std::string documentPath(int argc, char** argv) {
  if (argc > 1) return argv[1];
  if (const char* env = std::getenv("VANTOR_XMARK")) return env;
  for (const char* up : {"/../shared", "/../../shared"}) {
    const std::string candidate = std::string(VANTOR_SOURCE_DIR) + up + "/bench/xmark/auction-0.1.xml";
    if (std::ifstream(candidate).good()) return candidate;
  }
  return "auction-0.1.xml";
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::string file = documentPath(argc, argv);
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 15;
  const Vantor vantor;
  try {
    AutoDelete<XQQuery> fullText(compile(fullTextQuery));
    AutoDelete<XQQuery> strings(compile(stringQuery));
    AutoDelete<XQQuery> fullTextFirst(compile(fullTextPrefix));
    AutoDelete<XQQuery> stringFirst(compile(stringPrefix));
    AutoDelete<DynamicContext> loader(fullText->createDynamicContext());
    LocalFileInputSource source(XStr(file.c_str()).str());
    const Node::Ptr document = loader->parseDocument(source, nullptr, nullptr);

    std::vector<double> ftTimes;
    std::vector<double> stringTimes;
    Run ft;
    Run str;
    for (int i = 0; i < rounds; ++i) {
      // The order changes every round, so neither side always runs first.
      if (i % 2 == 0) {
        ft = run(fullText.get(), document);
        str = run(strings.get(), document);
      } else {
        str = run(strings.get(), document);
        ft = run(fullText.get(), document);
      }
      ftTimes.push_back(ft.ms);
      stringTimes.push_back(str.ms);
    }
    const double ftMedian = median(ftTimes);
    const double stringMedian = median(stringTimes);
    std::printf("document %s, %d rounds\n", file.c_str(), rounds);
    std::printf("%-60s %8.2f ms  result %s\n", fullTextQuery, ftMedian, ft.result.c_str());
    std::printf("%-60s %8.2f ms  result %s\n", stringQuery, stringMedian, str.result.c_str());
    std::printf("ratio full text / string functions: %.2fx\n", ftMedian / stringMedian);

    std::printf("\narena bytes a search over the first k items leaves, full text and string functions:\n");
    for (long k : {0L, 10L, 100L, 1000L, 1000000L}) {
      const Run text = run(fullTextFirst.get(), document, k);
      const Run plain = run(stringFirst.get(), document, k);
      std::printf("k = %-8ld %10lu %10lu  (resident peak %ld kB)\n", k, text.arenaBytes, plain.arenaBytes,
                  statusKB("VmHWM"));
    }
  } catch (const XQException& e) {
    std::fprintf(stderr, "error: %s\n", UTF8Str(e.getReason()).str());
    return 1;
  }
  return 0;
}
