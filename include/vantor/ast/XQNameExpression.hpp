// The name of an element or attribute constructor as one xs:QName.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

/// Turns the single atomic value of its operand into an xs:QName: a QName
/// passes, an xs:string or xs:untypedAtomic is read as a lexical QName
/// against the namespaces in scope at run time.
class XQNameExpression : public ASTNodeImpl {
public:
  /// `useDefaultNamespace`: whether a name read from a string without a
  /// prefix takes the default element namespace (element names) or stays in
  /// no namespace (attribute names).
  XQNameExpression(ASTNode* expr, XPath2MemoryManager* mm, bool useDefaultNamespace = true);
  ~XQNameExpression() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == NAME_EXPRESSION; }

  /// Wraps the operand in an atomization and a check for exactly one item.
  ASTNode* staticResolution(StaticContext* context) override;
  /// Gives its place to an operand that is certainly a QName; XPTY0004
  /// when the operand can be neither a QName nor a string.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// One xs:QName. XQDY0074 for a string that does not convert (an unbound
  /// prefix included), XPTY0004 for a value of another type.
  Result createResult(DynamicContext* context, int flags) const override;

  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expr) { expr_ = expr; }
  bool getUseDefaultNamespace() const { return useDefaultNamespace_; }

private:
  ASTNode* expr_;
  bool useDefaultNamespace_;
};
