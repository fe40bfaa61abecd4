// fn:local-name: the local part of a node's name.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// The zero-length string for an unnamed node and for the empty sequence.
/// Without an argument it reads the context item.
class FunctionLocalname : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 0;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionLocalname(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionLocalname() override;

  ASTNode* staticResolution(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
