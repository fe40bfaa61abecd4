// The frame of a FLWOR clause under a debugging hook.
#pragma once

#include <vantor/debug/StackFrame.hpp>

/// Describes `clause` (not owned), which must outlive the frame.
class TupleStackFrame : public StackFrame {
public:
  TupleStackFrame(const TupleNode* clause, DynamicContext* context);
  ~TupleStackFrame() override;

  /// Null.
  const ASTNode* getASTNode() const override;
  const TupleNode* getTupleNode() const override;
  std::string getQueryPlan() const override;
};
