// fn:name: a node's name as written, prefix included.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// The zero-length string for an unnamed node and for the empty sequence.
/// Without an argument it reads the context item.
class FunctionName : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 0;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionName(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionName() override;

  ASTNode* staticResolution(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
