// The promotion of numeric values towards xs:double or xs:float.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>
#include <vantor/items/AnyAtomicType.hpp>

/// Promotes xs:decimal values to xs:float or xs:double and xs:float values
/// to xs:double. Gone at resolution for any other target, and at typing
/// when the operand holds nothing to promote.
class XQPromoteNumeric : public ASTNodeImpl {
public:
  XQPromoteNumeric(ASTNode* expr, const XMLCh* uri, const XMLCh* name, XPath2MemoryManager* mm);
  XQPromoteNumeric(ASTNode* expr, const XMLCh* uri, const XMLCh* name, AnyAtomicType::AtomicObjectType typeIndex,
                   XPath2MemoryManager* mm);
  ~XQPromoteNumeric() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == PROMOTE_NUMERIC; }

  ASTNode* staticResolution(StaticContext* context) override;
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;

  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expr) { expr_ = expr; }
  const XMLCh* getTypeURI() const { return uri_; }
  const XMLCh* getTypeName() const { return name_; }
  /// -1 until static resolution.
  AnyAtomicType::AtomicObjectType getTypeIndex() const { return typeIndex_; }

private:
  ASTNode* expr_;
  const XMLCh* uri_;
  const XMLCh* name_;
  AnyAtomicType::AtomicObjectType typeIndex_;
};
