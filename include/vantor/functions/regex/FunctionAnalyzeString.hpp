// vantor:analyze-string: a function item called on each stretch of a string
// that matches a regular expression and on each stretch between matches.
#pragma once

#include <vantor/ast/AnalyzeStringResult.hpp>
#include <vantor/functions/VantorFunction.hpp>
#include <vantor/items/FunctionRef.hpp>

/// The action is called with the stretch and whether it matched, in text
/// order, and its results are returned one after the other; inside it
/// regex-group sees the current match. Errors of the pattern and flags
/// carry the XSLT codes of the analyze-string instruction (XTDE1140,
/// XTDE1145, XTDE1150). An empty input yields the empty sequence without
/// calling the action, once the pattern and flags have been checked.
class FunctionAnalyzeString : public VantorFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 3;
  static constexpr unsigned int maxArgs = 4;
  static const char signature[];

  FunctionAnalyzeString(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionAnalyzeString() override;

  /// The static type is the action's return type, any number of times, when
  /// the action's static type records one; item()* otherwise.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// Lazy; the variables and focus the call uses are captured.
  Result createResult(DynamicContext* context, int flags) const override;
};

/// The evaluation of one vantor:analyze-string call.
class FunctionAnalyzeStringResult : public AnalyzeStringResult {
public:
  explicit FunctionAnalyzeStringResult(const FunctionAnalyzeString* call);
  ~FunctionAnalyzeStringResult() override;

  const XMLCh* getInput(DynamicContext* context) override;
  const XMLCh* getPattern(DynamicContext* context) override;
  const XMLCh* getFlags(DynamicContext* context) override;
  /// Calls the action (the third argument's item, read at the first call).
  Result getMatchResult(const XMLCh* substring, std::size_t position, std::size_t count, bool isMatch,
                        DynamicContext* context) override;

private:
  /// The string value of the first item of argument `number`, pooled; the zero-length text for none.
  const XMLCh* argumentText(std::size_t number, DynamicContext* context) const;

  const FunctionAnalyzeString* call_;
  FunctionRef::Ptr action_;
};
