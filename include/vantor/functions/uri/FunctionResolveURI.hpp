// fn:resolve-uri: a relative reference resolved against a base URI.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// The one-argument form takes the static base URI as a literal second
/// argument when it is resolved (FONS0005 at compile time without one). An
/// absolute first argument is returned as it is and the base is never read;
/// an invalid reference or base raises FORG0002, a failure of the URI
/// library FORG0009.
class FunctionResolveURI : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 2;
  static const char signature[];

  FunctionResolveURI(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionResolveURI() override;

  ASTNode* staticResolution(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
