// The namespace resolver installed while a compact-store value is typed, so
// that prefixes in QName-typed content resolve against the node's own scope.
#pragma once

#include <vantor/context/VantorNSResolver.hpp>
#include <vantor/items/Node.hpp>

class DynamicContext;

/// Answers prefixes from the in-scope namespaces of an element (any store's),
/// innermost binding first; the null or empty prefix gives the default
/// namespace in scope. Everything is null without an element. Binding and
/// `release` do nothing: it lives on the stack for one computation.
class FastXDMNSResolverImpl : public VantorNSResolver {
public:
  /// `node` may be null; `context` walks the namespace axis and must outlive the resolver.
  FastXDMNSResolverImpl(const Node::Ptr& node, DynamicContext* context);
  ~FastXDMNSResolverImpl() override;

  const XMLCh* lookupNamespaceURI(const XMLCh* prefix) const override;
  /// Always null.
  const XMLCh* lookupPrefix(const XMLCh* uri) const override;
  void addNamespaceBinding(const XMLCh* prefix, const XMLCh* uri) override;
  void release() override;

private:
  Node::Ptr node_;
  DynamicContext* context_;
};
