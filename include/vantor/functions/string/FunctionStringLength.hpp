// fn:string-length: the number of characters of a string.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// A surrogate pair counts as one character, any other unit as one, so a
/// lone surrogate is one character too. Without an argument it measures
/// the context item's string value.
class FunctionStringLength : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 0;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionStringLength(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionStringLength() override;

  ASTNode* staticResolution(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
