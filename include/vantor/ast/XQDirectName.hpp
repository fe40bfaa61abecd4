// The lexical QName written in a direct constructor or an XSLT literal name.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

/// Never survives static resolution: it becomes an xs:QName literal,
/// resolved against the namespaces in scope at that moment (so a direct
/// element name sees its own start tag's declarations).
class XQDirectName : public ASTNodeImpl {
public:
  /// `qname` is copied into the arena. `useDefaultNamespace`: true for
  /// element names, which take the default element namespace when they have
  /// no prefix; false for attribute names, which then stay in no namespace.
  XQDirectName(const XMLCh* qname, bool useDefaultNamespace, XPath2MemoryManager* mm);
  ~XQDirectName() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == DIRECT_NAME; }

  /// The `XQQNameLiteral` that takes its place; XPST0081 for an unbound prefix.
  ASTNode* staticResolution(StaticContext* context) override;
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// The empty sequence: a resolved tree holds the literal instead.
  Result createResult(DynamicContext* context, int flags) const override;

  const XMLCh* getQName() const { return qname_; }
  bool getUseDefaultNamespace() const { return useDefaultNamespace_; }

private:
  const XMLCh* qname_;
  bool useDefaultNamespace_;
};
