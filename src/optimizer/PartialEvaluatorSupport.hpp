// Small helpers the two halves of the partial evaluator share: type tests,
// guards over the compile context and the budgets, and child detachment.
#pragma once

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/ast/StaticType.hpp>
#include <vantor/context/DynamicContext.hpp>

class SequenceType;

namespace partial_evaluation {

inline const StaticType& typeOf(const ASTNode* node) {
  return node->getStaticAnalysis().getStaticType();
}

/// Every item kind of the node's type lies within `flags`; an empty type
/// passes no such test.
inline bool isOfType(const ASTNode* node, StaticType::StaticTypeFlags flags) {
  const StaticType& type = typeOf(node);
  return type.getFlags() != 0 && type.isType(StaticType(flags));
}

/// Exactly one item, every kind of it within `flags`.
inline bool isOneOf(const ASTNode* node, StaticType::StaticTypeFlags flags) {
  const StaticType& type = typeOf(node);
  return type.getMin() == 1 && type.getMax() == 1 && isOfType(node, flags);
}

/// Clears the dynamic part of the compile context after a compile-time
/// evaluation, however it ends.
class ContextClearer {
public:
  explicit ContextClearer(DynamicContext* context) : context_(context) {}
  ~ContextClearer() { context_->clearDynamicContext(); }
  ContextClearer(const ContextClearer&) = delete;
  ContextClearer& operator=(const ContextClearer&) = delete;

private:
  DynamicContext* context_;
};

/// Gives `slot` a value for a scope and puts the old one back however it ends.
template <class T>
class ValueRestorer {
public:
  ValueRestorer(T& slot, T value) : slot_(slot), saved_(slot) { slot_ = value; }
  ~ValueRestorer() { slot_ = saved_; }
  ValueRestorer(const ValueRestorer&) = delete;
  ValueRestorer& operator=(const ValueRestorer&) = delete;

private:
  T& slot_;
  T saved_;
};

/// Whether a check against `type` always passes for `expression`: an inline
/// function, or a coercion prepared as one, whose signature matches.
bool functionTypeHolds(const SequenceType* type, const ASTNode* expression, DynamicContext* context);

/// Clears the slot of `parent` that holds the direct child `child`, so that
/// releasing the parent leaves the child alone.
void detach(ASTNode* parent, const ASTNode* child);

}  // namespace partial_evaluation
