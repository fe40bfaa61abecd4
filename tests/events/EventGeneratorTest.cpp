// The generator trampoline (each generator hands back the next, run in a
// loop) and expression results built from events.
#include <vantor/axis/NodeTest.hpp>
#include <vantor/events/ASTNodeEventGenerator.hpp>
#include <vantor/events/EventGenerator.hpp>
#include <vantor/events/SequenceBuilder.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/optimizer/QueryPathNode.hpp>
#include <vantor/runtime/Sequence.hpp>

#include "support/EventRecorder.hpp"
#include "support/TestContext.hpp"
#include "support/TestExpressions.hpp"
#include "support/TestItems.hpp"
#include "support/TestSupport.hpp"

#include <xercesc/util/PlatformUtils.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Tests how generators are run and how their events become a result. A generator may return
// another one, and EventGenerator::run keeps calling until it gets none; ChainGenerator measures
// this through a shared Probe. The createResult tests push a small document into a
// RecordingBuilder supplied by BuilderContext, which turns every event into a string item so that
// the stream can be read back from the result. Counts of live generators and builders show that
// each one is deleted, also after an error.
XERCES_CPP_NAMESPACE_USE

namespace {

// Shared by a whole chain through a pointer, because each generator is deleted before the test can
// look at it. A zero address means that no frame has been recorded yet.
struct Probe {
  int run = 0;
  int alive = 0;
  std::uintptr_t shallowest = 0;
  std::uintptr_t deepest = 0;
};

// Hands back a generator for the rest of a chain `remaining` long.
class ChainGenerator : public EventGenerator {
public:
  // A chain built with n runs n + 1 generators, since the one with nothing remaining also runs.
  ChainGenerator(int remaining, Probe* probe) : remaining_(remaining), probe_(probe) { ++probe_->alive; }
  ~ChainGenerator() override { --probe_->alive; }

  Ptr generateEvents(EventHandler*, DynamicContext*) override {
    const char marker = 0;
    // The address of a local variable marks where this call's frame lies. Higher counts as
    // shallower, as on a stack that grows downwards.
    const std::uintptr_t here = reinterpret_cast<std::uintptr_t>(&marker);
    if (probe_->shallowest == 0 || here > probe_->shallowest) probe_->shallowest = here;
    if (probe_->deepest == 0 || here < probe_->deepest) probe_->deepest = here;
    ++probe_->run;
    // The next generator is returned and not run here, so this frame is gone before the next one
    // starts. Running it from here would add a frame for every link.
    return remaining_ == 0 ? Ptr() : Ptr(new ChainGenerator(remaining_ - 1, probe_));
  }

private:
  int remaining_;
  Probe* probe_;
};

TEST(EventGenerator, ADeepChainRunsAtConstantStackDepth) {
  vt::TestContext context;
  Probe probe;
  EventGenerator::run(EventGenerator::Ptr(new ChainGenerator(100000, &probe)), nullptr, &context);
  EXPECT_EQ(probe.run, 100001);
  EXPECT_EQ(probe.alive, 0);
  // If the 100001 calls were nested, their frames would lie far more than 256 bytes apart. Run
  // from one loop, they all land at nearly the same address.
  EXPECT_LT(probe.shallowest - probe.deepest, 256u);
}

TEST(EventGenerator, AnExpressionStartsTheChain) {
  vt::TestContext context;
  Probe probe;
  // The first function gives the expression's result and the second its events; only the second
  // matters here.
  vt::TestExpression expression(
      context.getMemoryManager(), [](DynamicContext*) { return Result(); },
      [&probe](EventHandler*, DynamicContext*) { return EventGenerator::Ptr(new ChainGenerator(3, &probe)); });
  EventGenerator::run(&expression, nullptr, &context, true, true);
  EXPECT_EQ(probe.run, 4);

  EventGenerator::run(EventGenerator::Ptr(new ASTNodeEventGenerator(&expression, false, false)), nullptr, &context);
  // The same expression wrapped in a generator starts another chain of 4, so the count goes from 4
  // to 8.
  EXPECT_EQ(probe.run, 8);
  EXPECT_EQ(probe.alive, 0);
}

// A node store's builder stand-in: one string item per event received.
class RecordingBuilder : public vt::BasicEventRecorder<SequenceBuilder> {
public:
  // The code under test deletes the builder, so the count of live ones is kept outside, in the
  // context.
  explicit RecordingBuilder(int* alive) : alive_(alive) { ++*alive_; }
  ~RecordingBuilder() override { --*alive_; }
  Sequence getSequence() const override {
    Sequence items;
    // The recorded strings are ASCII here, so copying them char by char gives valid UTF-16.
    for (const std::string& e : events) items.addItem(vt::TestAtomic::make(std::u16string(e.begin(), e.end())));
    return items;
  }

private:
  int* alive_;
};

class BuilderContext : public vt::TestContext {
public:
  SequenceBuilder* createSequenceBuilder() const override {
    return new (getMemoryManager()) RecordingBuilder(&aliveBuilders);
  }
  bool getProjection() const override { return projection; }

  // Mutable because createSequenceBuilder is const, yet hands out a pointer through which the
  // builder changes the count.
  mutable int aliveBuilders = 0;
  bool projection = false;
};

// Pushes <a/><b/> in a document, the elements from a generator of its own;
// raises an error before the end when `fail` is set.
class DocumentEvents : public EventGenerator {
public:
  explicit DocumentEvents(bool fail) : fail_(fail) {}
  Ptr generateEvents(EventHandler* handler, DynamicContext*) override {
    for (const XMLCh* name : {u"a", u"b"}) {
      handler->startElementEvent(nullptr, nullptr, name);
      handler->endElementEvent(nullptr, nullptr, name, nullptr, nullptr);
    }
    // Raised after both elements but before the document ends, so the builder already holds part
    // of the stream when the error passes.
    if (fail_) VANTOR_RAISE(DynamicErrorException, u"DocumentEvents", u"stop [err:FOER0000]", nullptr);
    handler->endDocumentEvent();
    return Ptr();
  }

private:
  bool fail_;
};

// Drains the result; a null item marks its end.
std::vector<std::string> texts(Result result, DynamicContext* context) {
  std::vector<std::string> out;
  for (Item::Ptr item = result->next(context); item.notNull(); item = result->next(context))
    out.push_back(vt::utf8(item->asString(context)));
  return out;
}

class CreateResultTest : public ::testing::Test {
protected:
  BuilderContext context_;
  bool fail_ = false;
  vt::TestExpression document_{context_.getMemoryManager(), [](DynamicContext*) { return Result(); },
                               [this](EventHandler* handler, DynamicContext*) {
                                 // The document's start is sent here and its end by the returned
                                 // generator, so one document spans two generators. The lambda
                                 // reads fail_ when it runs, so a test may set it after
                                 // construction.
                                 handler->startDocumentEvent(nullptr, nullptr);
                                 return EventGenerator::Ptr(new DocumentEvents(fail_));
                               }};
  // The two node tests are declared before the tree, which keeps pointers to them, so they are
  // destroyed after it.
  const NodeTest documentTest_{Node::document_string, nullptr, nullptr};
  const NodeTest aTest_{Node::element_string, nullptr, u"a"};
  std::unique_ptr<QueryPathNode> tree_{new (XMLPlatformUtils::fgMemoryManager) QueryPathNode(
      &documentTest_, QueryPathNode::ROOT, XMLPlatformUtils::fgMemoryManager)};

  // Completes the tree to a document with a child a. Nothing in it matches b, so b is what
  // projection leaves out.
  void SetUp() override {
    tree_->appendChild(new (XMLPlatformUtils::fgMemoryManager)
                           QueryPathNode(&aTest_, QueryPathNode::CHILD, XMLPlatformUtils::fgMemoryManager));
  }
};

TEST_F(CreateResultTest, BuildsTheWholeStreamWithoutProjection) {
  const std::vector<std::string> all{"doc", "<a", "</a", "<b", "</b", "/doc", "end"};
  // The "end" entry comes from endEvent, which follows the end of the document.
  EXPECT_EQ(texts(EventGenerator::createResult(&document_, nullptr, &context_), &context_), all);
  EXPECT_EQ(context_.aliveBuilders, 0);
  // A tree alone does not project: the context's setting must be on too.
  EXPECT_EQ(texts(EventGenerator::createResult(&document_, tree_.get(), &context_), &context_), all);
}

TEST_F(CreateResultTest, ProjectsWhenATreeIsGivenAndProjectionIsOn) {
  context_.projection = true;
  EXPECT_EQ(texts(EventGenerator::createResult(&document_, tree_.get(), &context_), &context_),
            (std::vector<std::string>{"doc", "<a", "</a", "/doc", "end"}));
  EXPECT_EQ(context_.aliveBuilders, 0);
}

TEST_F(CreateResultTest, AnErrorMidStreamDeletesTheBuilderAndPassesThrough) {
  fail_ = true;
  // The error is raised with and without projection, since the events reach the builder by a
  // different route in each case.
  for (const bool projection : {false, true}) {
    SCOPED_TRACE(projection ? "projected" : "whole");
    context_.projection = projection;
    EXPECT_EQ(vt::errorCode([&] { EventGenerator::createResult(&document_, tree_.get(), &context_); }), "FOER0000");
    EXPECT_EQ(context_.aliveBuilders, 0);
  }
}

}  // namespace
