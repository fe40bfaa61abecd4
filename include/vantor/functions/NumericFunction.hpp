// The base of the built-in functions whose first argument is a number.
#pragma once

#include <vantor/functions/XQFunction.hpp>
#include <vantor/items/Numeric.hpp>

/// Untyped arguments are promoted to xs:double. Typing refuses a first
/// argument that can never be numeric and never empty, and types the
/// result as at most one numeric value.
class NumericFunction : public XQFunction {
public:
  NumericFunction(const XMLCh* name, const char* signature, const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~NumericFunction() override;

  /// `resolveArguments(context, true)`.
  ASTNode* staticResolution(StaticContext* context) override;
  /// `FunctionException` (XPTY0004) when the first argument's static type
  /// holds no numeric type and at least one item.
  ASTNode* staticTypingImpl(StaticContext* context) override;

  /// The first item of argument `number` (from 1), null when it is empty;
  /// `FunctionException` (XPTY0004) for an item that is not numeric. Later
  /// items are not read.
  Numeric::Ptr getNumericParam(std::size_t number, DynamicContext* context, int flags = 0) const;
};
