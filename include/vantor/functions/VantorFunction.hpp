// The base of the library's own extension functions.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// A built-in call in the library's extension namespace, whose prefix
/// "vantor" the query parser binds by default.
class VantorFunction : public XQFunction {
public:
  /// The extension namespace; its path ends in "/Functions".
  static const XMLCh XMLChFunctionURI[];
  /// "vantor".
  static const XMLCh VantorPrefix[];

  VantorFunction(const XMLCh* name, const char* signature, const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~VantorFunction() override;
};
