// fn:static-base-uri: the base URI of the static context.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// Static resolution replaces the call by an xs:anyURI literal of the base
/// URI, or by the empty sequence when the context has none. Evaluation is
/// reached only by a call that was never resolved, and gives nothing.
class FunctionStaticBaseURI : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 0;
  static constexpr unsigned int maxArgs = 0;
  static const char signature[];

  FunctionStaticBaseURI(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionStaticBaseURI() override;

  ASTNode* staticResolution(StaticContext* context) override;
  /// The call as it stands.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
