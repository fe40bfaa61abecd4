// The promotion of xs:anyURI values to xs:string.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

/// Turns xs:anyURI values into xs:string ones. Gone at resolution for a
/// target other than xs:string, and at typing when the operand holds no
/// xs:anyURI value.
class XQPromoteAnyURI : public ASTNodeImpl {
public:
  XQPromoteAnyURI(ASTNode* expr, const XMLCh* uri, const XMLCh* name, XPath2MemoryManager* mm);
  ~XQPromoteAnyURI() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == PROMOTE_ANY_URI; }

  ASTNode* staticResolution(StaticContext* context) override;
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;

  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expr) { expr_ = expr; }
  const XMLCh* getTypeURI() const { return uri_; }
  const XMLCh* getTypeName() const { return name_; }

private:
  ASTNode* expr_;
  const XMLCh* uri_;
  const XMLCh* name_;
};
