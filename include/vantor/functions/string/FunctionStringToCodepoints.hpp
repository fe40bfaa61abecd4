// fn:string-to-codepoints: the Unicode code points of a string.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// A surrogate pair gives one code point, any other unit its own value.
class FunctionStringToCodepoints : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionStringToCodepoints(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionStringToCodepoints() override;

  Sequence createSequence(DynamicContext* context, int flags) const override;
};
