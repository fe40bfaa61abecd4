// fn:tokenize: a string cut at the matches of a regular expression.
#pragma once

#include <vantor/functions/RegExpFunction.hpp>

/// The empty sequence and the zero-length string give the empty sequence
/// without the pattern being looked at. A pattern that matches the
/// zero-length string raises FORX0003, when the query is prepared for a
/// constant one.
class FunctionTokenize : public RegExpFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 2;
  static constexpr unsigned int maxArgs = 3;
  static const char signature[];

  FunctionTokenize(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionTokenize() override;

  /// Compiles a constant pattern once.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
