// A reference to a variable by name.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

class XQGlobalVariable;

/// Prefix, namespace URI and local name (copied into the arena), and the
/// global variable the reference resolved to (null for local variables; not
/// owned). The value is looked up in the context's variable store when the
/// result is created.
class XQVariable : public ASTNodeImpl {
public:
  /// From a lexical QName; the URI is set by static resolution.
  XQVariable(const XMLCh* qualifiedName, XPath2MemoryManager* mm);
  /// From a namespace URI (null for none) and a local name, without a prefix.
  XQVariable(const XMLCh* uri, const XMLCh* name, XPath2MemoryManager* mm);
  XQVariable(const XMLCh* prefix, const XMLCh* uri, const XMLCh* name, XQGlobalVariable* global,
             XPath2MemoryManager* mm);
  ~XQVariable() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == VARIABLE; }

  /// Resolves the prefix (an unbound one raises XPST0081).
  ASTNode* staticResolution(StaticContext* context) override;
  /// A variable not in scope, or a global one whose initializer is being
  /// typed, raises XPST0008. Without a context the node is left as it is.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// The store's value; empty when the name is not bound.
  Result createResult(DynamicContext* context, int flags) const override;

  const XMLCh* getPrefix() const { return prefix_; }
  const XMLCh* getURI() const { return uri_; }
  const XMLCh* getName() const { return name_; }
  XQGlobalVariable* getGlobal() const { return global_; }

private:
  const XMLCh* prefix_;
  const XMLCh* uri_;
  const XMLCh* name_;
  XQGlobalVariable* global_;
};
