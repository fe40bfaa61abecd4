// The inline function expression, and the resolved form of a named function
// reference: evaluates to one function item.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

class FunctionSignature;
class XQUserFunction;

/// Holds the anonymous definition the parser made (null for a node made
/// from a function reference), the function's name parts (null for an
/// inline function), its arity, its own signature and the instance
/// expression that a call of the item runs. Owns the definition, the
/// signature and the instance; all live in the query's arena.
class XQInlineFunction : public ASTNodeImpl {
public:
  /// The parser's form: a copy of the definition's signature, no name and
  /// no instance until static resolution.
  XQInlineFunction(XQUserFunction* func, XPath2MemoryManager* mm);
  /// Every part given, already resolved (function references and the copier).
  XQInlineFunction(XQUserFunction* func, const XMLCh* prefix, const XMLCh* uri, const XMLCh* name, unsigned int arity,
                   FunctionSignature* signature, ASTNode* instance, XPath2MemoryManager* mm);
  ~XQInlineFunction() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == INLINE_FUNCTION; }

  /// Resolves the definition in its two stages around the signature and the
  /// instance (a call of the definition over its parameters). A node with
  /// no definition is resolved already.
  ASTNode* staticResolution(StaticContext* context) override;
  /// The instance's analysis without its focus (an item never depends on the
  /// focus where it is made) and without the parameters; exactly one
  /// function item of this arity returning the instance's type.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// One new function item capturing the variables the analysis lists.
  Result createResult(DynamicContext* context, int flags) const override;

  XQUserFunction* getUserFunction() const { return func_; }
  void setUserFunction(XQUserFunction* func) { func_ = func; }
  const XMLCh* getPrefix() const { return prefix_; }
  const XMLCh* getURI() const { return uri_; }
  const XMLCh* getName() const { return name_; }
  unsigned int getNumArgs() const { return numArgs_; }
  FunctionSignature* getSignature() const { return signature_; }
  /// Null before static resolution.
  ASTNode* getInstance() const { return instance_; }
  void setInstance(ASTNode* instance) { instance_ = instance; }

private:
  XQUserFunction* func_;
  const XMLCh* prefix_;
  const XMLCh* uri_;
  const XMLCh* name_;
  unsigned int numArgs_;
  FunctionSignature* signature_;
  ASTNode* instance_;
};
