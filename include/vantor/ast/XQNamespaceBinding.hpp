// A subexpression with namespace bindings of its own: those of a direct
// element's start tag or of a stylesheet element.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>
#include <vantor/context/AutoNsScopeReset.hpp>
#include <vantor/runtime/ResultImpl.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMXPathNSResolver;
XERCES_CPP_NAMESPACE_END

/// While the subexpression is resolved, typed or evaluated, the binding's
/// resolver is the context's and the URI it binds to the zero-length prefix
/// is the default element and type namespace; both are put back afterwards.
/// Lazy results and deferred event generators re-enter the scope each time
/// they run. The resolver is not owned; it lives in the query's arena.
class XQNamespaceBinding : public ASTNodeImpl {
public:
  /// The scope guard: installs the resolver and its default namespace
  /// (pooled in the context's memory manager; none when the resolver binds
  /// the zero-length prefix to nothing), restores both at destruction.
  class Scope {
  public:
    Scope(StaticContext* context, const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* resolver);
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

  private:
    AutoNsScopeReset reset_;
  };

  XQNamespaceBinding(const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* resolver, ASTNode* expr, XPath2MemoryManager* mm);
  ~XQNamespaceBinding() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == NAMESPACE_BINDING; }

  ASTNode* staticResolution(StaticContext* context) override;
  /// Takes the subexpression's analysis; the binding always stays.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;
  Result iterateResult(const Result& contextItems, DynamicContext* context) const override;
  /// A generator the subexpression hands back is wrapped so that it too
  /// runs inside the scope, however late the caller runs it.
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;
  PendingUpdateList createUpdateList(DynamicContext* context) const override;

  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expr) { expr_ = expr; }
  const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* getResolver() const { return resolver_; }

private:
  const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* resolver_;
  ASTNode* expr_;
};

/// The subexpression's result, each item pulled inside the binding's scope.
class NamespaceBindingResult : public ResultImpl {
public:
  /// `binding` is not owned and must outlive the result.
  NamespaceBindingResult(const XQNamespaceBinding* binding, const Result& result);
  ~NamespaceBindingResult() override;

  RefCountPointer<const Item> next(DynamicContext* context) override;

private:
  const XQNamespaceBinding* binding_;
  Result result_;
};
