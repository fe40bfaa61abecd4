// The pass chain: parents run first and hand their results on, deleting the
// last pass deletes the chain, and the parse flags choose the passes.
#include <vantor/optimizer/OptimizerChain.hpp>

#include <vantor/debug/DebugHookDecorator.hpp>
#include <vantor/optimizer/JoinRewriter.hpp>
#include <vantor/optimizer/Optimizer.hpp>
#include <vantor/optimizer/PartialEvaluator.hpp>
#include <vantor/optimizer/QueryPathTreeGenerator.hpp>
#include <vantor/optimizer/StaticResolver.hpp>
#include <vantor/optimizer/StaticTyper.hpp>

#include "support/TestContext.hpp"
#include "support/TestExpressions.hpp"
#include "support/TestSupport.hpp"
#include "support/TreeBuilder.hpp"

#include <xercesc/util/PlatformUtils.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace vt {
namespace {

/// Logs each request and answers a node request with the node it was told to.
class RecordingPass : public Optimizer {
public:
  // The log and the counter are borrowed, so both must outlive the pass. The parent goes to the
  // base class, through which it is later deleted. A null counter means that nobody counts the
  // deletions.
  RecordingPass(std::string name, std::vector<std::string>* log, Optimizer* parent, int* destroyed = nullptr)
    : Optimizer(parent), name_(std::move(name)), log_(log), destroyed_(destroyed) {}
  // Counts in the caller's variable, because the pass itself is gone when the test looks.
  ~RecordingPass() override {
    if (destroyed_ != nullptr) ++*destroyed_;
  }

  // The query is not touched, so the tests can pass null and still see the call in the log.
  void optimize(XQQuery*) override { log_->push_back(name_ + ":query"); }
  // Logs the node as it came in, before any replacement, so the log shows what the pass before
  // handed on. Without a replacement the node goes through unchanged.
  ASTNode* optimize(ASTNode* node) override {
    log_->push_back(name_ + ":" + label(node));
    return replacement_ != nullptr ? replacement_ : node;
  }
  // Returns its argument without reading it, so a null function passes down the chain as well.
  XQUserFunction* optimizeFunctionDef(XQUserFunction* function) override {
    log_->push_back(name_ + ":function");
    return function;
  }
  void resetInternal() override { log_->push_back(name_ + ":reset"); }

  // Set by a test after construction; null lets nodes through as they are.
  ASTNode* replacement_ = nullptr;
  // The index in this list is the label: the node at index 1 is logged as n1, a node that is not
  // listed as a question mark.
  std::vector<ASTNode*> labelled_;

private:
  std::string label(const ASTNode* node) const {
    for (std::size_t i = 0; i < labelled_.size(); ++i)
      if (labelled_[i] == node) return "n" + std::to_string(i);
    return "?";
  }

  std::string name_;
  std::vector<std::string>* log_;
  int* destroyed_;
};

// The first pass turns nodes[0] into nodes[1], the second turns what it gets into nodes[2]. The
// entry second:n1 is the proof that the second pass received the first one's answer and not the
// original node.
TEST(OptimizerChain, ParentsRunFirstAndHandTheirResultOn) {
  TestContext context;
  TreeBuilder build(&context);
  std::vector<ASTNode*> nodes = {build.items({}), build.items({}), build.items({})};
  std::vector<std::string> log;

  RecordingPass* first = new RecordingPass("first", &log, nullptr);
  RecordingPass* second = new RecordingPass("second", &log, first);
  first->replacement_ = nodes[1];
  second->replacement_ = nodes[2];
  // Both passes need the same list, or one node would have different labels in the log.
  first->labelled_ = second->labelled_ = nodes;
  // Only the last pass is held here; deleting it deletes the first one too, so the first must not
  // get an owner of its own.
  std::unique_ptr<Optimizer> chain(second);

  EXPECT_EQ(chain->startOptimize(nodes[0]), nodes[2]);
  // A chain that has run refuses to start again, so a reset stands between the runs. It too
  // reaches the parent first, as the log shows.
  chain->reset();
  // The cast chooses the overload, since a bare nullptr would fit the node, query and function
  // forms alike.
  chain->startOptimize(static_cast<XQQuery*>(nullptr));
  chain->reset();
  chain->startOptimize(static_cast<XQUserFunction*>(nullptr));
  EXPECT_EQ(log, (std::vector<std::string>{"first:n0", "second:n1", "first:reset", "second:reset", "first:query",
                                           "second:query", "first:reset", "second:reset", "first:function",
                                           "second:function"}));
}

// No labels are set here, so the nodes are logged as question marks; the test only needs to know
// which passes ran.
TEST(OptimizerChain, AChainRunsOnceUntilItIsReset) {
  TestContext context;
  TreeBuilder build(&context);
  std::vector<std::string> log;
  std::unique_ptr<Optimizer> chain(new RecordingPass("second", &log, new RecordingPass("first", &log, nullptr)));
  chain->startOptimize(build.items({}));
  const std::string reason = errorReason([&] { chain->startOptimize(build.items({})); });
  EXPECT_NE(reason.find("the pass has run already"), std::string::npos);
  // The first pass refused before anything ran again.
  EXPECT_EQ(log, (std::vector<std::string>{"first:?", "second:?"}));
  // After the reset the same chain must run through to its last pass, here with another kind of
  // input.
  chain->reset();
  chain->startOptimize(static_cast<XQQuery*>(nullptr));
  EXPECT_EQ(log.back(), "second:query");
}

TEST(OptimizerChain, DeletingTheLastPassDeletesEveryPass) {
  std::vector<std::string> log;
  int destroyed = 0;
  Optimizer* last = nullptr;
  // Each new pass takes the one before as its parent, so in the end last is the only handle on all
  // five.
  for (int i = 0; i < 5; ++i) last = new RecordingPass("p", &log, last, &destroyed);
  delete last;
  EXPECT_EQ(destroyed, 5);
}

#ifndef NDEBUG
// The check belongs to builds without NDEBUG, so the test is compiled only there.
TEST(OptimizerChain, DebugBuildsNameThePassThatLeftANodeInTwoPlaces) {
  TestContext context;
  TreeBuilder build(&context);
  std::vector<std::string> log;
  std::unique_ptr<RecordingPass> pass(new RecordingPass("sharing", &log, nullptr));
  ASTNode* twice = build.string("twice");
  // The literal is a child of the outer sequence and of the inner one, so a walk over the result
  // meets the same node by two paths.
  pass->replacement_ = build.sequence({twice, build.sequence({twice})});
  const std::string reason = errorReason([&] { pass->startOptimize(build.items({})); });
  // The expected text holds the qualified class name of the pass and of the literal, so renaming
  // or moving RecordingPass means changing it here.
  EXPECT_NE(reason.find("The pass vt::(anonymous namespace)::RecordingPass left node kind LITERAL (XQLiteral) in two "
                        "places of the tree"),
            std::string::npos)
      << reason;
}
#endif

/// The passes of a chain in order of execution, by class.
std::vector<std::string> passesOf(const Optimizer* last) {
  std::vector<std::string> passes;
  // The walk goes from the last pass back to the first, so inserting at the front gives the order
  // of execution. A class without a branch is listed under its typeid name and then shows up in
  // the failed comparison. A null chain gives an empty list.
  for (const Optimizer* pass = last; pass != nullptr; pass = pass->getParent()) {
    if (dynamic_cast<const StaticResolver*>(pass) != nullptr)
      passes.insert(passes.begin(), "StaticResolver");
    else if (dynamic_cast<const PartialEvaluator*>(pass) != nullptr)
      passes.insert(passes.begin(), "PartialEvaluator");
    else if (dynamic_cast<const StaticTyper*>(pass) != nullptr)
      passes.insert(passes.begin(), "StaticTyper");
    else if (dynamic_cast<const QueryPathTreeGenerator*>(pass) != nullptr)
      passes.insert(passes.begin(), "QueryPathTreeGenerator");
    else if (dynamic_cast<const JoinRewriter*>(pass) != nullptr)
      passes.insert(passes.begin(), "JoinRewriter");
    else if (dynamic_cast<const DebugHookDecorator*>(pass) != nullptr)
      passes.insert(passes.begin(), "DebugHookDecorator");
    else
      passes.insert(passes.begin(), typeid(*pass).name());
  }
  return passes;
}

TEST(OptimizerChain, FlagsChooseThePasses) {
  struct FlagsCase {
    unsigned int flags;
    std::vector<std::string> passes;
  };
  const std::vector<std::string> resolveAndType = {"StaticResolver", "StaticTyper"};
  // The typer stands here twice, before and after the partial evaluator, so the list must keep
  // duplicates and their places.
  const std::vector<std::string> evaluated = {"StaticResolver", "StaticTyper", "PartialEvaluator", "StaticTyper",
                                             "QueryPathTreeGenerator", "JoinRewriter"};
  std::vector<std::string> evaluatedAndHooked = evaluated;
  evaluatedAndHooked.push_back("DebugHookDecorator");
  std::vector<std::string> typedAndHooked = resolveAndType;
  typedAndHooked.push_back("DebugHookDecorator");
  // By these rows, 0x1 leaves no pass even beside 0x4 and 0x8, 0x8 drops what follows the first
  // typing, 0x4 adds the hook decorator at the end, and 0x2 with 0x10 gives the same passes as
  // 0x0.
  const FlagsCase cases[] = {
      {0x1, {}},
      {0x1 | 0x4 | 0x8, {}},
      {0x8, resolveAndType},
      {0x0, evaluated},
      {0x4, evaluatedAndHooked},
      {0x4 | 0x8, typedAndHooked},
      {0x2 | 0x10, evaluated},
  };
  TestContext context;
  // Declared before the chains, so the context the passes point to outlives them.
  std::unique_ptr<DynamicContext> dynamic(context.createDynamicContext(XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager));
  for (const FlagsCase& c : cases) {
    SCOPED_TRACE(c.flags);
    // The rows with an empty list need a null chain here, as passesOf adds an entry for every pass
    // it meets; the loop below then does nothing.
    std::unique_ptr<Optimizer> chain(createOptimizerChain(dynamic.get(), c.flags));
    EXPECT_EQ(passesOf(chain.get()), c.passes);
    for (const Optimizer* pass = chain.get(); pass != nullptr; pass = pass->getParent()) {
      if (const StaticTyper* typer = dynamic_cast<const StaticTyper*>(pass)) {
        // Before any run a typer from the factory knows its context, while its globals and typing
        // stack are still null. This holds for both typers of a chain.
        EXPECT_EQ(typer->getContext(), dynamic.get());
        EXPECT_EQ(typer->getGlobalsUsed(), nullptr);
        EXPECT_EQ(typer->getGlobalsOrder(), nullptr);
        EXPECT_EQ(typer->getTypingStack(), nullptr);
      }
      if (const StaticResolver* resolver = dynamic_cast<const StaticResolver*>(pass)) {
        EXPECT_EQ(resolver->getContext(), dynamic.get());
      }
    }
  }
}

}  // namespace
}  // namespace vt
