// fn:root: the root of the tree a node belongs to.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// Without an argument it reads the context item; with an argument that is
/// surely one document node, typing puts the argument in the call's place.
class FunctionRoot : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 0;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionRoot(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionRoot() override;

  ASTNode* staticResolution(StaticContext* context) override;
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
