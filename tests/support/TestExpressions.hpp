// Test doubles of the expression tree and of lazy results: expressions whose
// value, analysis and failures a test decides.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/update/PendingUpdateList.hpp>

#include <functional>
#include <utility>

namespace vt {

/// Yields the strings "1" to "count" as test atomics, counting every item it
/// computes; after the end it keeps answering null. `pulls` must outlive it.
class CountingResult : public ResultImpl {
public:
  CountingResult(int count, int* pulls);
  RefCountPointer<const Item> next(DynamicContext* context) override;

private:
  int count_;
  int produced_ = 0;
  int* pulls_;
};

/// An expression whose result and events come from callbacks and whose
/// analysis the test sets up; both static passes leave it (and its
/// analysis) as it is. Its kind lies outside the list of node kinds, so no
/// checked cast mistakes it for a real expression. Without an events
/// callback it streams its items as every node does by default. One made in
/// an arena must be destroyed by its maker before the arena goes.
class TestExpression : public ASTNodeImpl {
public:
  using ResultFn = std::function<Result(DynamicContext*)>;
  using EventsFn = std::function<EventGenerator::Ptr(EventHandler*, DynamicContext*)>;
  /// Called by `staticResolution` with the context it gets; it may raise.
  using ResolveFn = std::function<void(StaticContext*)>;
  using UpdatesFn = std::function<PendingUpdateList(DynamicContext*)>;

  static constexpr whichType TEST_KIND = whichType(100);
  static bool isInstance(const ASTNode* node) { return node->getType() == TEST_KIND; }

  TestExpression(XPath2MemoryManager* mm, ResultFn result, EventsFn events = nullptr);

  StaticAnalysis& analysis() { return staticAnalysis_; }
  void setResolveHook(ResolveFn hook) { resolve_ = std::move(hook); }
  /// What `createUpdateList` answers (an empty list without it).
  void setUpdates(UpdatesFn updates) { updates_ = std::move(updates); }

  /// Keeps the double: its callbacks own heap memory, so whoever made it in
  /// an arena destroys it (`TreeBuilder` does), released or not.
  void release() override;

  Result createResult(DynamicContext* context, int flags) const override;
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;
  PendingUpdateList createUpdateList(DynamicContext* context) const override;
  ASTNode* staticResolution(StaticContext* context) override;
  ASTNode* staticTypingImpl(StaticContext* context) override;

private:
  ResultFn result_;
  EventsFn events_;
  ResolveFn resolve_;
  UpdatesFn updates_;
};

}  // namespace vt
