// vantor:explain: the query plan of an expression, as one element.
#pragma once

#include <vantor/functions/VantorFunction.hpp>
#include <vantor/functions/document/QueryPathTreeHolder.hpp>

/// The argument is never evaluated: its compiled expression is written by
/// the configuration's plan writer into a new element, so an expression
/// that would fail gives its plan all the same.
class FunctionExplain : public VantorFunction, public QueryPathTreeHolder {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionExplain(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionExplain() override;

  /// One new element.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
