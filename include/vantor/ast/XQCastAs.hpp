// The cast expression, also the form of constructor functions.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>
#include <vantor/items/AnyAtomicType.hpp>

class SequenceType;

/// Casts the atomized value of its operand (at most one atomic value) to an
/// atomic target type (not owned; it lives in the arena) with occurrence
/// exactly-one or '?'. Never removed at typing. A string literal cast to a
/// type derived from xs:QName or xs:NOTATION is folded at resolution, with
/// the static namespace bindings.
class XQCastAs : public ASTNodeImpl {
public:
  XQCastAs(ASTNode* expr, SequenceType* type, XPath2MemoryManager* mm);
  XQCastAs(ASTNode* expr, SequenceType* type, bool isPrimitive, AnyAtomicType::AtomicObjectType typeIndex,
           XPath2MemoryManager* mm);
  ~XQCastAs() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == CAST_AS; }

  /// XPST0080 for xs:NOTATION and xs:anyAtomicType, "Cannot cast to a non
  /// atomic type" for other targets that are not atomic, the item factory's
  /// error for an unknown one; a failing fold raises its cast error here.
  ASTNode* staticResolution(StaticContext* context) override;
  /// XPTY0004 for a QName or NOTATION target whose operand cannot hold such a value.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// Zero or one item; XPTY0004 for no item without '?' and for two items.
  Result createResult(DynamicContext* context, int flags) const override;

  /// One atomic value cast to the target; cast errors get this node's location.
  AnyAtomicType::Ptr cast(const AnyAtomicType::Ptr& item, DynamicContext* context) const;
  /// A value of the target type from a lexical form.
  AnyAtomicType::Ptr cast(const XMLCh* value, DynamicContext* context) const;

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
