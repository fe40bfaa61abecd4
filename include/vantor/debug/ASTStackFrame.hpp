// The frame of an expression under a debugging hook.
#pragma once

#include <vantor/debug/StackFrame.hpp>

/// Describes `node` (not owned), which must outlive the frame.
class ASTStackFrame : public StackFrame {
public:
  ASTStackFrame(const ASTNode* node, DynamicContext* context);
  ~ASTStackFrame() override;

  const ASTNode* getASTNode() const override;
  /// Null.
  const TupleNode* getTupleNode() const override;
  std::string getQueryPlan() const override;
};
