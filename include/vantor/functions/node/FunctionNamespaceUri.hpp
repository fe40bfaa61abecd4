// fn:namespace-uri: the namespace URI of a node's name.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// The zero-length xs:anyURI for an unnamed node, a name in no namespace and
/// the empty sequence. Without an argument it reads the context item.
class FunctionNamespaceUri : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 0;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionNamespaceUri(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionNamespaceUri() override;

  ASTNode* staticResolution(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
