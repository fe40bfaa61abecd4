// fn:trace: a value reported to the message listener and returned.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// The whole value is read before anything is reported; with a listener it
/// gets one `trace` call with the label and every item, without one the
/// label is never evaluated. The value is returned unchanged. Typing keeps
/// the value's type and forbids folding, so the report is made when the
/// query runs.
class FunctionTrace : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 2;
  static constexpr unsigned int maxArgs = 2;
  static const char signature[];

  FunctionTrace(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionTrace() override;

  ASTNode* staticTypingImpl(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
