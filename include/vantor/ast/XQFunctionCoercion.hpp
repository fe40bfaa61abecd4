// Function coercion: function items passed where a typed function test is
// expected are wrapped in items of the test's signature.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>
#include <vantor/ast/StaticType.hpp>

class SequenceType;

/// Passes every item of its operand on; a function item that does not match
/// the target test is replaced by a new item of the test's signature that
/// calls it through the variable "#funcVar", so that its arguments and
/// result go through the conversion rules of the test's types. An item of
/// another arity than the test's raises XPTY0004 at once. The target type
/// is shared; the conversion function (an inline function) is owned.
class XQFunctionCoercion : public ASTNodeImpl {
public:
  /// "#funcVar", in no namespace.
  static const XMLCh funcVarName[];

  XQFunctionCoercion(ASTNode* expr, SequenceType* type, XPath2MemoryManager* mm);
  /// Every part given (the copier).
  XQFunctionCoercion(ASTNode* expr, SequenceType* type, ASTNode* funcConvert, const StaticType& staticType,
                     XPath2MemoryManager* mm);
  ~XQFunctionCoercion() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == FUNCTION_COERCION; }

  /// Resolves the target and the operand; a target without a typed function
  /// test gives its place to the operand, otherwise the conversion function
  /// is built and resolved.
  ASTNode* staticResolution(StaticContext* context) override;
  /// The operand's type with its function items taken as of the target's
  /// function type (narrowed by the operand's where the result is only
  /// checked); an operand that holds no function items takes this node's place.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// Lazy: each item is coerced as it is pulled.
  Result createResult(DynamicContext* context, int flags) const override;

  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expr) { expr_ = expr; }
  SequenceType* getSequenceType() const { return seqType_; }
  /// Null before static resolution.
  ASTNode* getFuncConvert() const { return funcConvert_; }
  void setFuncConvert(ASTNode* funcConvert) { funcConvert_ = funcConvert; }
  const StaticType& getTargetStaticType() const { return staticType_; }

private:
  ASTNode* buildConversionFunction(StaticContext* context);
  StaticType coercedFunctionType(const StaticType& operand) const;

  ASTNode* expr_;
  SequenceType* seqType_;
  ASTNode* funcConvert_;
  StaticType staticType_;
};
