// Throughput of the event pipeline on an XMark-like stream of items: XML text
// through the namespace fix-up and the serialiser, and document projection.
#include "CountingHandler.hpp"

#include <vantor/axis/NodeTestView.hpp>
#include <vantor/events/EventSerializer.hpp>
#include <vantor/events/NSFixupFilter.hpp>
#include <vantor/events/QueryPathTreeFilter.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/memory/XPath2MemoryManagerImpl.hpp>
#include <vantor/optimizer/QueryPathNode.hpp>

#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <benchmark/benchmark.h>

#include <memory>

// Pushes a synthetic document straight into event handlers, so no parser takes part in the timing.
// pushDocument is the common source: one benchmark feeds it through NSFixupFilter into
// EventSerializer and a memory buffer, the other through QueryPathTreeFilter into a
// CountingHandler. Both report their rate in events pushed, which relies on kEventsPerItem
// agreeing with the loop in pushDocument.
XERCES_CPP_NAMESPACE_USE

namespace {

constexpr int kItems = 10000;
// Four element starts, four ends, three texts and one attribute. The five events outside the item
// loop are left out, so a pass counts as 120000 events where 120005 are sent.
constexpr int kEventsPerItem = 12;

// A document of items, each with an attribute, a name, a namespaced price and a description.
void pushDocument(EventHandler& h) {
  h.startDocumentEvent(nullptr, nullptr);
  h.startElementEvent(nullptr, nullptr, u"site");
  for (int i = 0; i < kItems; ++i) {
    h.startElementEvent(nullptr, nullptr, u"item");
    h.attributeEvent(nullptr, nullptr, u"id", u"item42", nullptr, nullptr);
    h.startElementEvent(nullptr, nullptr, u"name");
    h.textEvent(u"duteous nine eighteen");
    h.endElementEvent(nullptr, nullptr, u"name", nullptr, nullptr);
    // No namespace event announces the prefix m, so its declaration is left to the fix-up.
    h.startElementEvent(u"m", u"urn:money", u"price");
    h.textEvent(u"42.50");
    h.endElementEvent(u"m", u"urn:money", u"price", nullptr, nullptr);
    h.startElementEvent(nullptr, nullptr, u"description");
    // The markup characters are plain text here, so the serialiser has to escape the less-than
    // signs and the ampersand.
    h.textEvent(u"Gold is the <b>soul</b> of all civil & military government");
    h.endElementEvent(nullptr, nullptr, u"description", nullptr, nullptr);
    h.endElementEvent(nullptr, nullptr, u"item", nullptr, nullptr);
  }
  h.endElementEvent(nullptr, nullptr, u"site", nullptr, nullptr);
  h.endDocumentEvent();
  h.endEvent();
}

void serializeWithFixup(benchmark::State& state) {
  for (auto _ : state) {
    XPath2MemoryManagerImpl mm;
    // Starts at 1 MiB and has to grow: an item takes nearly 200 bytes, so 10000 of them come to
    // about 2 MB.
    MemBufFormatTarget target(1 << 20);
    EventSerializer serializer("UTF-8", "1.0", &target, &mm);
    NSFixupFilter filter(&serializer, &mm);
    pushDocument(filter);
    benchmark::DoNotOptimize(target.getRawBuffer());
  }
  state.SetItemsProcessed(state.iterations() * kItems * kEventsPerItem);
}
BENCHMARK(serializeWithFixup)->Unit(benchmark::kMillisecond);

// A null name turns on all three wildcards and leaves the node type null. With a name, the null
// URI is no wildcard, so the test asks for an element of that name in no namespace.
class ElementTest : public NodeTestView {
public:
  explicit ElementTest(const XMLCh* name) : name_(name) {}
  const XMLCh* getNodeName() const override { return name_; }
  const XMLCh* getNodeUri() const override { return nullptr; }
  const XMLCh* getNodeType() const override { return name_ != nullptr ? Node::element_string : nullptr; }
  bool getNameWildcard() const override { return name_ == nullptr; }
  bool getNamespaceWildcard() const override { return name_ == nullptr; }
  bool getTypeWildcard() const override { return name_ == nullptr; }
  bool hasItemType() const override { return false; }

private:
  const XMLCh* name_;
};

// The projection of //item/name (with the names' text): about a third of the events pass.
void projectItemNames(benchmark::State& state) {
  MemoryManager* mm = XMLPlatformUtils::fgMemoryManager;
  // Declared before the path tree, whose nodes are given their addresses, so the tests are
  // destroyed after it.
  const ElementTest document(nullptr), item(u"item"), name(u"name");
  std::unique_ptr<QueryPathNode> root(new (mm) QueryPathNode(&document, QueryPathNode::ROOT, mm));
  QueryPathNode* items = root->appendChild(new (mm) QueryPathNode(&item, QueryPathNode::DESCENDANT, mm));
  QueryPathNode* names = items->appendChild(new (mm) QueryPathNode(&name, QueryPathNode::CHILD, mm));
  names->appendChild(new (mm) QueryPathNode(nullptr, QueryPathNode::DESCENDANT, mm));
  for (auto _ : state) {
    CountingHandler sink;
    // The path tree is built once outside the timing, while each pass gets a new filter and a sink
    // that starts at zero.
    QueryPathTreeFilter filter(root.get(), &sink);
    pushDocument(filter);
    benchmark::DoNotOptimize(sink.events);
  }
  // Counts the events pushed in, not the fewer that reach the sink.
  state.SetItemsProcessed(state.iterations() * kItems * kEventsPerItem);
}
BENCHMARK(projectItemNames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before the benchmarks, since fgMemoryManager is not set until Xerces is initialised.
  XMLPlatformUtils::Initialize();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  XMLPlatformUtils::Terminate();
  return 0;
}
