// XMark queries compiled for debugging but run without a listener, against
// the same queries compiled as usual: the cost of the hooks alone. Both
// variants run over one auction document, interleaved round by round, and
// the table gives the median run times and their ratio.
// Usage: vantor_debug_hook_bench [DOCUMENT] [ROUNDS] [QUERY...] (by default
// auction-0.1.xml of the XMark directory, 15 rounds, q1 q8 q20). The queries
// and document come from $VANTOR_XMARK_QUERIES, else shared/bench/xmark
// beside the repository or one level above it.
#include "CountingHandler.hpp"

#include <vantor/ast/StaticType.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/UTF8Str.hpp>
#include <vantor/utils/XStr.hpp>

#include <xercesc/framework/LocalFileInputSource.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace {

std::string xmarkDirectory() {
  if (const char* dir = std::getenv("VANTOR_XMARK_QUERIES")) return dir;
  const std::string source(VANTOR_SOURCE_DIR);
  for (const char* up : {"/..", "/../.."}) {
    const std::string candidate = source + up + "/shared/bench/xmark";
    if (std::ifstream(candidate + "/q1.xq")) return candidate;
  }
  return source + "/../shared/bench/xmark";
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

XQQuery* compile(const std::string& file, unsigned int flags) {
  DynamicContext* context = Vantor::createContext();
  context->setContextItemType(StaticType(StaticType::DOCUMENT_TYPE, 1, 1));
  return Vantor::parse(XStr(readFile(file).c_str()).str(), context, XStr(file.c_str()).str(), flags);
}

/// One run over the document, in seconds; `events` gets what it wrote.
double runOnce(const XQQuery& query, const Node::Ptr& document, std::int64_t& events) {
  const auto start = std::chrono::steady_clock::now();
  AutoDelete<DynamicContext> context(query.createDynamicContext());
  context->setContextItem(document);
  context->setContextPosition(1);
  context->setContextSize(1);
  CountingHandler handler;
  query.execute(&handler, context.get());
  events = handler.events;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = xmarkDirectory();
  const std::string document = argc > 1 ? argv[1] : dir + "/auction-0.1.xml";
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
  std::vector<std::string> names;
  for (int i = 3; i < argc; ++i) names.push_back(argv[i]);
  if (names.empty()) names = {"q1", "q8", "q20"};

  Vantor library;
  try {
    AutoDelete<XQQuery> loader(compile(dir + "/q1.xq", 0));
    AutoDelete<DynamicContext> loading(loader->createDynamicContext());
    LocalFileInputSource source(XStr(document.c_str()).str());
    const Node::Ptr tree = loading->parseDocument(source, nullptr, nullptr);
    std::printf("%-6s %12s %12s %7s\n", "query", "plain ms", "hooked ms", "ratio");
    for (const std::string& name : names) {
      const std::string file = dir + "/" + name + ".xq";
      AutoDelete<XQQuery> plain(compile(file, 0));
      AutoDelete<XQQuery> hooked(compile(file, Vantor::PARSE_WITH_DEBUG_HOOKS));
      std::vector<double> plainTimes;
      std::vector<double> hookedTimes;
      std::int64_t plainEvents = 0;
      std::int64_t hookedEvents = 0;
      // A warm-up of each, then the two in alternating order.
      runOnce(*plain, tree, plainEvents);
      runOnce(*hooked, tree, hookedEvents);
      for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
          plainTimes.push_back(runOnce(*plain, tree, plainEvents));
          hookedTimes.push_back(runOnce(*hooked, tree, hookedEvents));
        } else {
          hookedTimes.push_back(runOnce(*hooked, tree, hookedEvents));
          plainTimes.push_back(runOnce(*plain, tree, plainEvents));
        }
      }
      if (plainEvents != hookedEvents) {
        std::fprintf(stderr, "%s: the hooked query wrote %lld events, the plain one %lld\n", name.c_str(),
                     static_cast<long long>(hookedEvents), static_cast<long long>(plainEvents));
        return 1;
      }
      const double p = median(plainTimes) * 1000;
      const double h = median(hookedTimes) * 1000;
      std::printf("%-6s %12.3f %12.3f %7.3f\n", name.c_str(), p, h, h / p);
    }
  } catch (const XQException& e) {
    std::fprintf(stderr, "error: %s\n", UTF8Str(e.getReason()).str());
    return 1;
  }
  return 0;
}
