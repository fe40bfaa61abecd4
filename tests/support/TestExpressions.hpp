// Test doubles of the expression tree and of lazy results, for tests that
// run before the expression classes exist.
#pragma once

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/runtime/ResultImpl.hpp>

#include <functional>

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
/// analysis the test sets up. Everything else raises an internal error.
class TestExpression : public ASTNode {
public:
  using ResultFn = std::function<Result(DynamicContext*)>;
  using EventsFn = std::function<EventGenerator::Ptr(EventHandler*, DynamicContext*)>;

  TestExpression(XPath2MemoryManager* mm, ResultFn result, EventsFn events = nullptr);

  StaticAnalysis& analysis() { return analysis_; }

  Result createResult(DynamicContext* context, int flags) const override;
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;
  const StaticAnalysis& getStaticAnalysis() const override { return analysis_; }
  XPath2MemoryManager* getMemoryManager() const override { return memMgr_; }
  whichType getType() const override { return LITERAL; }

  void release() override;
  ASTNode* copy(DynamicContext* context) const override;
  bool isSubsetOf(const ASTNode* other) const override;
  bool isEqualTo(const ASTNode* other) const override;
  ASTNode* staticResolution(StaticContext* context) override;
  ASTNode* staticTyping(StaticContext* context, StaticTyper* typer) override;
  ASTNode* staticTypingImpl(StaticContext* context) override;
  bool isConstant() const override;
  bool isDateOrTimeAndHasNoTimezone(StaticContext* context) const override;
  Result iterateResult(const Result& contextItems, DynamicContext* context) const override;

private:
  XPath2MemoryManager* memMgr_;
  StaticAnalysis analysis_;
  ResultFn result_;
  EventsFn events_;
};

}  // namespace vt
