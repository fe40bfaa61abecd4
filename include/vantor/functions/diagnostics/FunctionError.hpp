// fn:error: raises an error that the query asks for.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// Never returns: raises `XPath2ErrorException` whose message is the
/// description (when given) followed by " [" and the error QName's text and
/// "]", or by " [err:FOER0000]" without a QName; with no argument it is
/// "User-requested error [err:FOER0000]". The error object is never
/// evaluated. Typing forbids folding and lets the call stand where an
/// updating expression is required, with any static type.
class FunctionError : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 0;
  static constexpr unsigned int maxArgs = 3;
  /// For every arity but one, fitted to the call.
  static const char signature[];
  /// For exactly one argument, whose QName is then required.
  static const char codeSignature[];

  FunctionError(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionError() override;

  ASTNode* staticTypingImpl(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
  /// Raises the same error.
  PendingUpdateList createUpdateList(DynamicContext* context) const override;
};
