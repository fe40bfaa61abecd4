// fn:unordered: a sequence whose order does not matter.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// The argument is resolved without document-order sorting and its result
/// returned as it is.
class FunctionUnordered : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionUnordered(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionUnordered() override;

  ASTNode* staticResolution(StaticContext* context) override;
  /// The argument's static type; its node-order properties are dropped.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;
};
