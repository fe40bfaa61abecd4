// fn:doc-available: whether fn:doc would return a document.
#pragma once

#include <vantor/functions/XQFunction.hpp>

class QueryPathNode;

/// False for the empty sequence and where loading raises a query or XML
/// error; FODC0005 for text that is not a URI. Other failures (an interrupt,
/// out of memory) pass through.
class FunctionDocAvailable : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionDocAvailable(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionDocAvailable() override;

  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;
  BoolResult boolResult(DynamicContext* context) const override;
};
