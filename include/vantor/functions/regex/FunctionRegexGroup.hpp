// fn:regex-group: a group of the match that analyze-string is visiting.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// The zero-length string outside a match, for a negative number and for
/// a group the match does not have; group 0 is the whole match. Never
/// evaluated at compile time.
class FunctionRegexGroup : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionRegexGroup(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionRegexGroup() override;

  ASTNode* staticTypingImpl(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
