// The clause every FLWOR and quantified chain starts from: one tuple that
// binds nothing.
#pragma once

#include <vantor/ast/TupleNode.hpp>

/// Its one tuple sees the variables of the store in force when the chain is
/// first advanced.
class ContextTuple : public TupleNode {
public:
  explicit ContextTuple(XPath2MemoryManager* mm);
  ~ContextTuple() override;

  TupleNode* staticResolution(StaticContext* context) override;
  /// One tuple.
  TupleNode* staticTypingImpl(StaticContext* context) override;
  TupleNode* staticTypingTeardown(StaticContext* context, StaticAnalysis& used) override;
  TupleResult::Ptr createResult(DynamicContext* context) const override;
};
