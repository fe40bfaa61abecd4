// Cost of the compact store on the XMark document: building it against a bare
// Xerces-C SAX2 scan of the same bytes (interleaved in one run), the peak
// memory of the load, and a full descendant walk (count(//*)) through the axes.
// Usage: vantor_fastxdm_bench FILE [ROUNDS], FILE an unpacked XMark document,
// for example: gunzip -c ../shared/bench/xmark/auction-1.xml.gz > /tmp/auction-1.xml
#include <vantor/axis/NodeTest.hpp>
#include <vantor/context/impl/XQContextImpl.hpp>
#include <vantor/fastxdm/FastXDMConfiguration.hpp>
#include <vantor/fastxdm/FastXDMNodeImpl.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/schema/DocumentCache.hpp>
#include <vantor/utils/VantorPlatformUtils.hpp>

#include "ProcessStatus.hpp"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

// Each round times a bare SAX2 parse, then a store build from the same in-memory bytes, then an
// element walk over the store just built. The replaced operator new feeds a global counter, and
// the build and the walk are each charged with the difference between two readings of it. Peak
// memory is read from the process status around the build alone. Times are collected per round and
// reported as medians, the peak as the largest round, and the remaining figures come from the last
// round.
XERCES_CPP_NAMESPACE_USE

namespace {

std::uint64_t gAllocations = 0;

}  // namespace

// Counts every allocation of the process, the library's and Xerces-C's included.
void* operator new(std::size_t size) {
  // Counted before the malloc. A request for zero bytes is raised to one, because malloc(0) may
  // return null, which the next lines would take for exhausted memory.
  ++gAllocations;
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  // Must stay free(), the partner of the malloc in operator new above.
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

class CountingSaxHandler : public DefaultHandler {
public:
  void startElement(const XMLCh*, const XMLCh*, const XMLCh*, const Attributes& attributes) override {
    // An element with two attributes adds 3 here and 1 at its end tag. SAX may deliver one run of
    // text in several characters() calls, so the total depends on how the parser splits the text.
    events += 1 + static_cast<std::int64_t>(attributes.getLength());
  }
  void endElement(const XMLCh*, const XMLCh*, const XMLCh*) override { ++events; }
  void characters(const XMLCh*, const XMLSize_t) override { ++events; }
  std::int64_t events = 0;
};

double seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Starts the peak-RSS counter afresh from the current RSS.
void resetPeak() {
  // The temporary stream closes at the end of this statement, so the write has reached the kernel
  // before the caller reads its base RSS. If the file cannot be opened, nothing is reported and
  // the old peak stands.
  std::ofstream("/proc/self/clear_refs") << "5";
}

// Sorts its own copy, so the caller's order is kept. An even count gives the upper middle value:
// of 4 values, index 2, the third smallest. The vector must not be empty, so ROUNDS has to be at
// least 1.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Context {
  Context() : context(FastXDMConfiguration::getDefault(), VantorEnums::LANG_XQUERY, XMLPlatformUtils::fgMemoryManager) {
    // Set in the constructor, so it holds before any document is parsed through this context.
    context.getDocumentCache()->setDoPSVI(false);
  }
  XQContextImpl context;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [ROUNDS]\n", argv[0]);
    return 2;
  }
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  std::string bytes;
  {
    // The whole file is read up front, which keeps disk time out of both measured parses. The
    // block frees the stream's own copy before any measuring starts.
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    bytes = all.str();
  }
  // A missing file and an empty one both end up here.
  if (bytes.empty()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  VantorPlatformUtils::initialize(XMLPlatformUtils::fgMemoryManager);
  {
    // The enclosing block destroys the reader before VantorPlatformUtils::terminate() runs.
    std::unique_ptr<SAX2XMLReader> reader(XMLReaderFactory::createXMLReader());
    reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
    NodeTest anyElement(Node::element_string, nullptr, nullptr);

    std::vector<double> sax, build, walk;
    long peakKB = 0;
    std::uint64_t buildAllocations = 0, walkAllocations = 0, elements = 0, records = 0;
    std::size_t storeBytes = 0;
    for (int round = 0; round < rounds; ++round) {
      {
        CountingSaxHandler handler;
        // The handler dies with this block while the reader lives on, so each round must set its
        // own handler before parsing.
        reader->setContentHandler(&handler);
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), "auction.xml");
        source.setCopyBufToStream(false);
        const auto start = std::chrono::steady_clock::now();
        reader->parse(source);
        sax.push_back(seconds(start));
      }
      // A new context each round, so every build starts from nothing. It is declared before the
      // document and the walk's result, which are therefore destroyed first.
      Context holder;
      XQContextImpl& context = holder.context;
      MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), "auction.xml");
      // The bytes are read in place, as a file would be, not copied into the stream.
      source.setCopyBufToStream(false);
      // The order matters: reset the peak, read the base, then parse. The file's bytes are already
      // in the base, so a base of 200000 kB and a peak of 280000 kB charge 80000 kB to the load.
      resetPeak();
      const long baseKB = statusKB("VmRSS");
      const std::uint64_t allocationsBefore = gAllocations;
      const auto start = std::chrono::steady_clock::now();
      const Node::Ptr document = context.parseDocument(source, nullptr, nullptr);
      build.push_back(seconds(start));
      buildAllocations = gAllocations - allocationsBefore;
      // Later rounds may reuse pages freed by earlier ones and show less growth, hence the
      // maximum.
      peakKB = std::max(peakKB, statusKB("VmHWM") - baseKB);
      // The cast relies on the node coming from the FastXDM configuration that Context passes in.
      const auto* store = static_cast<const FastXDMNodeImpl*>(document->getInterface(FastXDMNodeImpl::fastxdm_string));
      storeBytes = store->getDocument()->memoryUsed();
      records = store->getDocument()->numNodes();

      const std::uint64_t walkBefore = gAllocations;
      const auto walkStart = std::chrono::steady_clock::now();
      Result all = document->getAxisResult(XQStepEnums::DESCENDANT, &anyElement, &context, nullptr);
      std::uint64_t count = 0;
      for (Item::Ptr item = all->next(&context); item.notNull(); item = all->next(&context)) ++count;
      walk.push_back(seconds(walkStart));
      walkAllocations = gAllocations - walkBefore;
      elements = count;
    }
    const double fileMB = bytes.size() / 1e6;
    const double saxTime = median(sax), buildTime = median(build), walkTime = median(walk);
    std::printf("document            %.1f MB, %llu node records, %llu elements\n", fileMB,
                static_cast<unsigned long long>(records), static_cast<unsigned long long>(elements));
    std::printf("bare SAX2 scan      %.3f s (median of %d)\n", saxTime, rounds);
    std::printf("store build         %.3f s   ratio to SAX2 %.2f (target <= 1.5)\n", buildTime, buildTime / saxTime);
    // The status figures are in units of 1024 bytes and MB here means 10^6 bytes: 100000 kB prints
    // as 102.4 MB, and for a 50 MB file the ratio is 2.05.
    std::printf("peak memory of load %.1f MB  ratio to file %.2f (target <= 2.5); store's own %.1f MB\n",
                peakKB * 1024.0 / 1e6, peakKB * 1024.0 / bytes.size(), storeBytes / 1e6);
    std::printf("descendant walk     %.3f s   ratio to build %.2f (target <= 0.2)\n", walkTime, walkTime / buildTime);
    std::printf("allocations         build %.4f per record, walk %.3f per element\n",
                double(buildAllocations) / double(records), double(walkAllocations) / double(elements));
  }
  VantorPlatformUtils::terminate();
  return 0;
}
