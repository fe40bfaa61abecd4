// fn:node-name: the name of a node as an xs:QName.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// Empty for an unnamed node and for the empty sequence.
class FunctionNodeName : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionNodeName(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionNodeName() override;

  /// xs:QName exactly once where the argument is surely one named node.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
