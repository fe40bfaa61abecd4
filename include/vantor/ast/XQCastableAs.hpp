// The castable expression.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>
#include <vantor/items/AnyAtomicType.hpp>

class SequenceType;

/// True when the cast of the atomized operand to the target would succeed,
/// false otherwise; a value that cannot be cast is never an error. Resolves
/// like `XQCastAs`, folding string literals tested against QName and
/// NOTATION types.
class XQCastableAs : public ASTNodeImpl {
public:
  XQCastableAs(ASTNode* expr, SequenceType* type, XPath2MemoryManager* mm);
  XQCastableAs(ASTNode* expr, SequenceType* type, bool isPrimitive, AnyAtomicType::AtomicObjectType typeIndex,
               XPath2MemoryManager* mm);
  ~XQCastableAs() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == CASTABLE_AS; }

  ASTNode* staticResolution(StaticContext* context) override;
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// One xs:boolean.
  Result createResult(DynamicContext* context, int flags) const override;
  /// True or False: no item is castable only with '?', two items never are.
  BoolResult boolResult(DynamicContext* context) const override;

  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expr) { expr_ = expr; }
  SequenceType* getSequenceType() const { return seqType_; }
  bool getIsPrimitive() const { return isPrimitive_; }
  /// -1 until static resolution.
  AnyAtomicType::AtomicObjectType getTypeIndex() const { return typeIndex_; }

private:
  ASTNode* expr_;
  SequenceType* seqType_;
  bool isPrimitive_;
  AnyAtomicType::AtomicObjectType typeIndex_;
};
