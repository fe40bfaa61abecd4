// fn:idref: the nodes that refer to given ID values in a node's document.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// Walks the whole document in document order; returns every IDREFS element
/// and attribute naming one of the values (values that are not valid xs:IDs
/// are ignored). FODC0001 when the node is not in a tree with a document at its root.
class FunctionIdref : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 2;
  static const char signature[];

  FunctionIdref(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionIdref() override;

  ASTNode* staticResolution(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
