// The base of the EXSLT math functions.
#pragma once

#include <vantor/functions/NumericFunction.hpp>

/// A numeric function in the EXSLT math namespace, to which no prefix is bound by default.
class EXSLTMathFunction : public NumericFunction {
public:
  /// "http://exslt.org/math".
  static const XMLCh XMLChFunctionURI[];

  EXSLTMathFunction(const XMLCh* name, const char* signature, const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~EXSLTMathFunction() override;
};
