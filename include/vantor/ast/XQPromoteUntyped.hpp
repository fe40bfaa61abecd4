// The promotion of xs:untypedAtomic values to a target type.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>
#include <vantor/items/AnyAtomicType.hpp>

/// Casts the untyped values of an atomized operand to the target (URI and
/// local name, copied into the arena). Gone at resolution for a target of
/// xs:anyAtomicType, and at typing when the operand holds no untyped value.
class XQPromoteUntyped : public ASTNodeImpl {
public:
  XQPromoteUntyped(ASTNode* expr, const XMLCh* uri, const XMLCh* name, XPath2MemoryManager* mm);
  XQPromoteUntyped(ASTNode* expr, const XMLCh* uri, const XMLCh* name, bool isPrimitive,
                   AnyAtomicType::AtomicObjectType typeIndex, XPath2MemoryManager* mm);
  ~XQPromoteUntyped() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == PROMOTE_UNTYPED; }

  /// An unknown target type raises the item factory's XPST0051.
  ASTNode* staticResolution(StaticContext* context) override;
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;

  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expr) { expr_ = expr; }
  const XMLCh* getTypeURI() const { return uri_; }
  const XMLCh* getTypeName() const { return name_; }
  bool getIsPrimitive() const { return isPrimitive_; }
  /// -1 until static resolution.
  AnyAtomicType::AtomicObjectType getTypeIndex() const { return typeIndex_; }

private:
  ASTNode* expr_;
  const XMLCh* uri_;
  const XMLCh* name_;
  bool isPrimitive_;
  AnyAtomicType::AtomicObjectType typeIndex_;
};
