// The named function reference name#arity, as the parser reads it.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

/// The name as written and the arity. Static resolution gives its place to
/// an inline-function node over the instance of the function it names, so a
/// resolved tree never holds one of these.
class XQFunctionRef : public ASTNodeImpl {
public:
  /// The largest arity a reference is looked up with; the parser refuses
  /// larger ones as naming no function, since every argument slot of the
  /// instance is a node of its own.
  static constexpr unsigned int MAX_ARITY = 65535;

  /// `qname` is the lexical name (pooled by the caller).
  XQFunctionRef(const XMLCh* qname, unsigned int arity, XPath2MemoryManager* mm);
  ~XQFunctionRef() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == FUNCTION_REF; }

  /// Resolves the name (an unbound prefix raises XPST0081; no prefix takes
  /// the default function namespace) and returns the resolved inline
  /// function that replaces this node, which is released. No function of
  /// that name and arity raises `StaticErrorException` (XPST0017).
  ASTNode* staticResolution(StaticContext* context) override;
  /// Never reached in a resolved tree: an internal error.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// Never reached in a resolved tree: an internal error.
  Result createResult(DynamicContext* context, int flags) const override;

  const XMLCh* getQName() const { return qname_; }
  unsigned int getNumArgs() const { return numArgs_; }

private:
  const XMLCh* qname_;
  unsigned int numArgs_;
};
