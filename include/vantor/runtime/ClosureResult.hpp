// A result that evaluates with the focus and variables of the moment it was
// created, whenever it is read.
#pragma once

#include <vantor/runtime/ClosureCapture.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultImpl.hpp>

#include <memory>

class ASTNode;
class DocumentCache;
class StaticAnalysis;
class VarStoreImpl;

/// Wraps an iterator with the captured context item, position, size and the
/// values of the variables the expression uses. Each pull tests for an
/// interrupt and for the stack room left, installs what was captured, pulls,
/// and restores the context's own focus and store, also when an error passes. Continuations the wrapped
/// iterator hands over to stay inside the closure, so they too run with what
/// was captured, and whatever they keep of the captured store stays alive;
/// a continuation that is itself a closure replaces this one instead, so a
/// chain of tail calls is read at constant depth.
class ClosureResult : public ResultImpl {
public:
  /// Takes `iterator` over (null: empty) and captures from `context` now.
  ClosureResult(const StaticAnalysis& analysis, DynamicContext* context, ResultImpl* iterator);
  ~ClosureResult() override;

  /// Wraps `iterator` only when `analysis` uses variables or the focus.
  static Result create(const StaticAnalysis& analysis, DynamicContext* context, ResultImpl* iterator);
  /// `expression`'s result, created on the first pull with the focus and
  /// variables of this call. The expression must outlive the result.
  static Result create(const ASTNode* expression, DynamicContext* context);
  /// The result of a function call at `call`: `body` created on the first
  /// pull in `scope`, the call's parameters, which must be the context's
  /// store now and which the result owns from here; with a null scope the
  /// variables `body` uses are captured from the context's store.
  /// `documents` (may be null) is installed on each pull, and the default
  /// template mode with `defaultMode`.
  static Result createForCall(const ASTNode* body, DynamicContext* context, std::unique_ptr<VarStoreImpl> scope,
                              DocumentCache* documents, const LocationInfo* call, bool defaultMode);

  /// Whether `result` is a call's result from `createForCall` with `body`
  /// (or a debugging hook around it).
  static bool isCallOf(const Result& result, const ASTNode* body);

  RefCountPointer<const Item> nextOrTail(Result& tail, DynamicContext* context) override;
  /// Both pass on to what the closure wraps, through any chain of tail calls in a loop.
  void skip(unsigned int count, DynamicContext* context) override;
  bool countRemaining(unsigned long long& count, DynamicContext* context) override;
  ResultImpl* copyRemaining(DynamicContext* context) override;

private:
  ClosureResult(const ASTNode* body, DynamicContext* context, std::unique_ptr<VarStoreImpl> scope,
                DocumentCache* documents, const LocationInfo* call, bool defaultMode);

  /// Creates the wrapped result if that is still to come; when it is a
  /// closure, hands it over to `owner` (this closure's owner, which deletes
  /// this one) and returns true.
  bool handOver(Result& owner, DynamicContext* context);
  /// The closure that `owner` holds after every hand-over from `first`.
  static ClosureResult* settle(ClosureResult* first, Result& owner, DynamicContext* context);

  ClosureCapture capture_;
  Result result_;
  const ASTNode* callBody_ = nullptr;
};
