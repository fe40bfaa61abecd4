// fn:dateTime: an xs:dateTime from an xs:date and an xs:time.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// The result takes the timezone of whichever argument has one; two
/// different timezones raise FORG0008, two equal ones are accepted. An empty
/// date gives the empty sequence without the time being evaluated.
class FunctionDateTime : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 2;
  static constexpr unsigned int maxArgs = 2;
  static const char signature[];

  FunctionDateTime(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionDateTime() override;

  /// An argument that may lack a timezone marks the implicit timezone used.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
