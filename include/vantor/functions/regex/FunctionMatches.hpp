// fn:matches: whether a regular expression matches somewhere in a string.
#pragma once

#include <vantor/functions/RegExpFunction.hpp>

/// The empty sequence is matched as the zero-length string; an empty
/// pattern matches everything. Answers in `boolResult` without making an item.
class FunctionMatches : public RegExpFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 2;
  static constexpr unsigned int maxArgs = 3;
  static const char signature[];

  FunctionMatches(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionMatches() override;

  /// Compiles a constant pattern once.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// One xs:boolean from `boolResult`.
  Result createResult(DynamicContext* context, int flags) const override;
  /// True or False, never Null.
  BoolResult boolResult(DynamicContext* context) const override;

  /// Whether `pattern`, compiled for this call under `flags` and the
  /// limits of `context`, matches somewhere in `input` (null read as the
  /// zero-length string); true at once for a null or empty pattern.
  /// Xerces-C's `ParseException` passes to the caller.
  static bool matches(const XMLCh* input, const XMLCh* pattern, const XMLCh* flags, const DynamicContext* context);
};
