// Cost of updates on the DOM store over XMark: n, 2n and 4n inserts into one
// element, the share lax revalidation takes of an update (of an untyped
// element and of a typed one), and writing a changed document back against
// a plain serialisation of it to a file.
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

/// The same copy with its `site` element made anew, so annotated xs:anyType
/// (the rest stays untyped): a change of that element removes a type, and
/// its tree is revalidated in lax mode too.
Item::Ptr typedCopy(const std::string& uri) {
  return run("document { element site { doc('" + uri + "')/site/(@*, node()) } }");
}

/// n inserts into `target` (a path from the document) of a fresh copy.
double insertSeconds(const std::string& uri, int n, const char* revalidation, bool typed = false,
                     const char* target = "./site/regions/africa") {
  const Item::Ptr document = typed ? typedCopy(uri) : unnamedCopy(uri);
  const auto start = std::chrono::steady_clock::now();
  run(std::string("declare revalidation ") + revalidation + "; let $e := " + target + " return for $i in 1 to " +
          std::to_string(n) + " return insert node <item id='{$i}'/> into $e",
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

    // A change inside untyped elements is not revalidated in lax mode; one
    // of a typed element is, the whole tree through the validator.
    std::vector<double> skip, lax, typedSkip, typedLax;
    for (int i = 0; i < rounds; ++i) {
      skip.push_back(insertSeconds(uri, 10000, "skip"));
      lax.push_back(insertSeconds(uri, 10000, "lax"));
      typedSkip.push_back(insertSeconds(uri, 10000, "skip", true, "./site"));
      typedLax.push_back(insertSeconds(uri, 10000, "lax", true, "./site"));
    }
    const auto share = [](double withLax, double withSkip) { return 100 * (withLax - withSkip) / withLax; };
    std::printf("10000 inserts into an untyped element, lax %.3f s, skip %.3f s: revalidation is %.0f%% of it\n",
                median(lax), median(skip), share(median(lax), median(skip)));
    std::printf("10000 inserts into an xs:anyType element, lax %.3f s, skip %.3f s: revalidation is %.0f%% of it\n",
                median(typedLax), median(typedSkip), share(median(typedLax), median(typedSkip)));

    // Interleaved, the order changing every round: a loaded machine moves
    // whatever runs second.
    const Item::Ptr named = run("doc('" + uri + "')");
    std::vector<double> plain, written;
    const int writes = std::max(rounds, 11);
    for (int i = 0; i < writes; ++i) {
      if (i % 2 == 0) plain.push_back(plainSerialisationSeconds(named, dir + "/plain.xml"));
      written.push_back(writeBackSeconds(named, uri));
      if (i % 2 != 0) plain.push_back(plainSerialisationSeconds(named, dir + "/plain.xml"));
    }
    std::printf("write-back %.3f s against a plain serialisation to a file %.3f s: %.2fx (median of %d)\n",
                median(written), median(plain), median(written) / median(plain), writes);
    fs::remove_all(dir);
  }
  VantorPlatformUtils::terminate();
  return 0;
}
