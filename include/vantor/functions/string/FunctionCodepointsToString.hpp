// fn:codepoints-to-string: a string from Unicode code points.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// Every code point must be a character of XML 1.0: surrogate code points
/// (0xD800 to 0xDFFF), values above 0x10FFFF and the rest raise
/// `XPath2ErrorException` (FOCH0001), as do non-positive values.
class FunctionCodepointsToString : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionCodepointsToString(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionCodepointsToString() override;

  Sequence createSequence(DynamicContext* context, int flags) const override;
};
