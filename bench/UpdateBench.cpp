// Cost of updates on the DOM store over XMark: n, 2n and 4n inserts into one
// element, the share lax revalidation takes of an update, and writing a
// changed document back against a plain serialisation of it to a file.
// Usage: vantor_update_bench [FILE] [ROUNDS], FILE an unpacked XMark
// document (auction-0.1.xml by default).
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/URIResolver.hpp>
#include <vantor/dom-api/VantorImplementation.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/VantorPlatformUtils.hpp>
#include <vantor/utils/XStr.hpp>
#include <vantor/xerces/XercesConfiguration.hpp>

#include <xercesc/dom/DOMLSOutput.hpp>
#include <xercesc/dom/DOMLSSerializer.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/framework/LocalFileFormatTarget.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace {

namespace fs = std::filesystem;

double seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

XercesConfiguration configuration;

/// Runs `query` with Update on, `item` as the context item when given; the
/// first item of the result, if any.
Item::Ptr run(const std::string& query, const Item::Ptr& item = Item::Ptr()) {
  DynamicContext* staticContext =
      Vantor::createContext(static_cast<Vantor::Language>(Vantor::LANG_XQUERY | Vantor::LANG_UPDATE), &configuration);
  AutoDelete<XQQuery> compiled(Vantor::parse(XStr(query.c_str()).str(), staticContext));
  AutoDelete<DynamicContext> context(compiled->createDynamicContext());
  if (item.notNull()) {
    context->setContextItem(item);
    context->setContextPosition(1);
    context->setContextSize(1);
  }
  Result result = compiled->execute(context.get());
  return result->next(context.get());
}

/// A copy of the document without a URI, so updates of it write nothing.
Item::Ptr unnamedCopy(const std::string& uri) {
  return run("document { doc('" + uri + "')/node() }");
}

double insertSeconds(const std::string& uri, int n, const char* revalidation) {
  const Item::Ptr document = unnamedCopy(uri);
  const auto start = std::chrono::steady_clock::now();
  run(std::string("declare revalidation ") + revalidation +
          "; let $e := ./site/regions/africa return for $i in 1 to " + std::to_string(n) +
          " return insert node <item id='{$i}'/> into $e",
      document);
  return seconds(start);
}

template <typename T>
struct Releaser {
  void operator()(T* object) const { object->release(); }
};

double plainSerialisationSeconds(const Item::Ptr& document, const std::string& path) {
  const auto* node = static_cast<const DOMNode*>(
      static_cast<const Node*>(document.get())->getInterface(XercesConfiguration::gXerces));
  const auto start = std::chrono::steady_clock::now();
  {
    DOMImplementation* implementation = VantorImplementation::getDOMImplementationImpl();
    std::unique_ptr<DOMLSSerializer, Releaser<DOMLSSerializer>> serializer(implementation->createLSSerializer());
    std::unique_ptr<DOMLSOutput, Releaser<DOMLSOutput>> output(implementation->createLSOutput());
    LocalFileFormatTarget target(path.c_str());
    output->setByteStream(&target);
    serializer->write(node, output.get());
  }
  return seconds(start);
}

double writeBackSeconds(const Item::Ptr& document, const std::string& uri) {
  DynamicContext* context = Vantor::createContext(Vantor::LANG_XQUERY, &configuration);
  AutoDelete<DynamicContext> guard(context);
  const auto start = std::chrono::steady_clock::now();
  context->getDefaultURIResolver()->putDocument(Node::Ptr(static_cast<const Node*>(document.get())),
                                                XStr(uri.c_str()).str(), context);
  return seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string file = argc > 1 ? argv[1] : VANTOR_XMARK_FILE;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  VantorPlatformUtils::initialize();
  {
    char pattern[] = "/tmp/vantor-update-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const std::string dir = pattern;
    // The document is read from a copy: write-back must never reach the workload.
    fs::copy_file(file, dir + "/auction.xml");
    const std::string uri = "file://" + dir + "/auction.xml";

    std::printf("inserts into one element (median of %d, revalidation skip):\n", rounds);
    double previous = 0;
    for (const int n : {10000, 20000, 40000}) {
      std::vector<double> times;
      for (int i = 0; i < rounds; ++i) times.push_back(insertSeconds(uri, n, "skip"));
      const double time = median(times);
      std::printf("  %6d inserts: %8.3f s", n, time);
      if (previous > 0) std::printf("  (%.2fx the half)", time / previous);
      std::printf("\n");
      previous = time;
    }

    std::vector<double> skip, lax;
    for (int i = 0; i < rounds; ++i) {
      skip.push_back(insertSeconds(uri, 10000, "skip"));
      lax.push_back(insertSeconds(uri, 10000, "lax"));
    }
    std::printf("10000 inserts with lax revalidation: %.3f s, skip %.3f s: revalidation is %.0f%% of the update\n",
                median(lax), median(skip), 100 * (median(lax) - median(skip)) / median(lax));

    const Item::Ptr named = run("doc('" + uri + "')");
    std::vector<double> plain, written;
    for (int i = 0; i < rounds; ++i) {
      plain.push_back(plainSerialisationSeconds(named, dir + "/plain.xml"));
      written.push_back(writeBackSeconds(named, uri));
    }
    std::printf("write-back %.3f s against a plain serialisation to a file %.3f s: %.2fx\n", median(written),
                median(plain), median(written) / median(plain));
    fs::remove_all(dir);
  }
  VantorPlatformUtils::terminate();
  return 0;
}
