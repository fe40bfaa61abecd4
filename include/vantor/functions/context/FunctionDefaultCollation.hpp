// fn:default-collation: the URI of the static context's default collation.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// Static resolution replaces the call by a string literal of the name;
/// an unknown default collation raises its FOCH0002 then. Evaluation is
/// reached only by a call that was never resolved, and gives nothing.
class FunctionDefaultCollation : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 0;
  static constexpr unsigned int maxArgs = 0;
  static const char signature[];

  FunctionDefaultCollation(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionDefaultCollation() override;

  ASTNode* staticResolution(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
