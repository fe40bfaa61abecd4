// The base of the extension functions that return a part of their first argument.
#pragma once

#include <vantor/functions/VantorFunction.hpp>

/// Types the call as its first argument's items, any number of them fewer.
class SequencePartFunction : public VantorFunction {
public:
  SequencePartFunction(const XMLCh* name, const char* signature, const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~SequencePartFunction() override;

  /// The first argument's type, possibly empty.
  ASTNode* staticTypingImpl(StaticContext* context) override;
};
