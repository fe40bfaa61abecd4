// fn:base-uri: the base URI of a node.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// Without an argument it reads the context item.
class FunctionBaseURI : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 0;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionBaseURI(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionBaseURI() override;

  ASTNode* staticResolution(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
