// The generator trampoline: each generator hands back the next, run in a loop.
#include <vantor/events/ASTNodeEventGenerator.hpp>
#include <vantor/events/EventGenerator.hpp>

#include "support/TestContext.hpp"
#include "support/TestExpressions.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct Probe {
  int run = 0;
  int alive = 0;
  std::uintptr_t shallowest = 0;
  std::uintptr_t deepest = 0;
};

// Hands back a generator for the rest of a chain `remaining` long.
class ChainGenerator : public EventGenerator {
public:
  ChainGenerator(int remaining, Probe* probe) : remaining_(remaining), probe_(probe) { ++probe_->alive; }
  ~ChainGenerator() override { --probe_->alive; }

  Ptr generateEvents(EventHandler*, DynamicContext*) override {
    const char marker = 0;
    const std::uintptr_t here = reinterpret_cast<std::uintptr_t>(&marker);
    if (probe_->shallowest == 0 || here > probe_->shallowest) probe_->shallowest = here;
    if (probe_->deepest == 0 || here < probe_->deepest) probe_->deepest = here;
    ++probe_->run;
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
  EXPECT_LT(probe.shallowest - probe.deepest, 256u);
}

TEST(EventGenerator, AnExpressionStartsTheChain) {
  vt::TestContext context;
  Probe probe;
  vt::TestExpression expression(
      context.getMemoryManager(), [](DynamicContext*) { return Result(); },
      [&probe](EventHandler*, DynamicContext*) { return EventGenerator::Ptr(new ChainGenerator(3, &probe)); });
  EventGenerator::run(&expression, nullptr, &context, true, true);
  EXPECT_EQ(probe.run, 4);

  EventGenerator::run(EventGenerator::Ptr(new ASTNodeEventGenerator(&expression, false, false)), nullptr, &context);
  EXPECT_EQ(probe.run, 8);
  EXPECT_EQ(probe.alive, 0);
}

}  // namespace
