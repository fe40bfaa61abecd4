// vantor:namespace-nodes: an element's namespace axis, for the functions
// written in XQuery, where the axis itself cannot be named.
#pragma once

#include <vantor/functions/VantorFunction.hpp>

/// The in-scope namespace nodes of the element, lazily and in the axis's
/// own order: the nearest binding of each prefix, the default namespace's
/// node (unnamed) when one is in scope, and the xml binding last.
class FunctionNamespaceNodes : public VantorFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionNamespaceNodes(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionNamespaceNodes() override;

  Result createResult(DynamicContext* context, int flags) const override;
};
