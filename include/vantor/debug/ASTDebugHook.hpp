// The debugging hook around an expression: it computes what the expression
// computes and reports the evaluation to the context's debug listener.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

/// Transparent: without a listener each evaluation is forwarded as it is.
/// With one, the expression's evaluation runs under its own frame: eagerly
/// (materialised, one enter and exit) or lazily (one enter and exit per
/// item pulled), as the listener asks. A query error inside is reported by
/// the innermost hook it passes and then raised again; anything else passes
/// untouched, and the context's current frame is put back on every exit.
class ASTDebugHook : public ASTNodeImpl {
public:
  /// Takes over `expression`'s static analysis and location.
  ASTDebugHook(ASTNode* expression, XPath2MemoryManager* mm);
  ~ASTDebugHook() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == DEBUG_HOOK; }

  ASTNode* staticResolution(StaticContext* context) override;
  /// The analysis copied afresh from the typed expression.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  bool isConstant() const override;
  bool isDateOrTimeAndHasNoTimezone(StaticContext* context) const override;

  /// The expression's result, always created with flags 0.
  Result createResult(DynamicContext* context, int flags) const override;
  /// Lazy with focus optimisations: the expression iterates the context
  /// items itself under one frame; otherwise, with a listener, one frame
  /// per context item.
  Result iterateResult(const Result& contextItems, DynamicContext* context) const override;
  /// With a listener, all of the expression's events are pushed under its
  /// frame, continuations included, and nothing is handed back.
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;
  PendingUpdateList createUpdateList(DynamicContext* context) const override;

  /// `node` itself, or the expression inside when `node` is a hook: for the
  /// evaluations that look at the kind of a child expression.
  static const ASTNode* unwrap(const ASTNode* node);

  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expression) { expr_ = expression; }

private:
  ASTNode* expr_;
};
