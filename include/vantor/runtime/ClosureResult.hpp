// A result that evaluates with the focus and variables of the moment it was
// created, whenever it is read.
#pragma once

#include <vantor/context/impl/VarStoreImpl.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultImpl.hpp>

#include <cstddef>

class ASTNode;
class StaticAnalysis;

/// Wraps an iterator with the captured context item, position, size and the
/// values of the variables the expression uses. Each pull tests for an
/// interrupt, installs what was captured, pulls, and restores the context's
/// own focus and store, also when an error passes. Continuations the wrapped
/// iterator hands over to stay inside the closure, so they too run with what
/// was captured, and whatever they keep of the captured store stays alive.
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
  /// As `create`, but the variables `scope` binds itself are read there in
  /// place rather than copied; `scope`, a function's own parameters, must be
  /// the context's store now, outlive the result and keep its bindings.
  static Result createInScope(const ASTNode* expression, DynamicContext* context, const VarStoreImpl* scope);

  RefCountPointer<const Item> next(DynamicContext* context) override;

private:
  ClosureResult(const StaticAnalysis& analysis, DynamicContext* context, ResultImpl* iterator,
                const VarStoreImpl* scope);

  RefCountPointer<const Item> contextItem_;
  std::size_t contextPosition_;
  std::size_t contextSize_;
  VarStoreImpl varStore_;
  Result result_;
};
