// fn:normalize-space: a string with its runs of whitespace made single spaces.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// Whitespace is space, tab, line feed and carriage return only. Without an
/// argument it works on the context item's string value.
class FunctionNormalizeSpace : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 0;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionNormalizeSpace(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionNormalizeSpace() override;

  ASTNode* staticResolution(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
