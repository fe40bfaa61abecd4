// The namespace binding table of contexts, element constructors, the XSLT
// reader and the DOM store, chained to a DOM node and a parent resolver.
#pragma once

#include <vantor/context/VantorNSResolver.hpp>

#include <xercesc/util/XMemory.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMNode;
template <class TVal, class THasher>
class RefHashTableOf;
class StringHasher;
XERCES_CPP_NAMESPACE_END

class LocationInfo;
class XPath2MemoryManager;

/// A prefix is looked up in this table, then on the DOM node, then in the
/// parent. Bindings are only added or replaced. Lives in its memory manager,
/// where keys and values are pooled; the node and the parent are not owned.
class VantorNSResolverImpl : public VantorNSResolver, public XERCES_CPP_NAMESPACE::XMemory {
public:
  /// No node, no parent; xml and xmlns prebound.
  explicit VantorNSResolverImpl(XPath2MemoryManager* mm);
  /// Nothing prebound: the parent answers for xml and xmlns.
  VantorNSResolverImpl(XPath2MemoryManager* mm, const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* parent);
  /// xml and xmlns prebound only when there is no parent.
  VantorNSResolverImpl(XPath2MemoryManager* mm, const XERCES_CPP_NAMESPACE::DOMNode* resolverNode,
                       const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* parent);
  ~VantorNSResolverImpl() override;
  VantorNSResolverImpl(const VantorNSResolverImpl&) = delete;
  VantorNSResolverImpl& operator=(const VantorNSResolverImpl&) = delete;

  /// Null for an unbound prefix, or one that this table undeclared.
  const XMLCh* lookupNamespaceURI(const XMLCh* prefix) const override;
  /// A prefix that resolves to `uri` through the whole chain, or null.
  const XMLCh* lookupPrefix(const XMLCh* uri) const override;
  /// Binds (or rebinds) `prefix`; a null or empty URI undeclares it, hiding
  /// every binding of the node and the parent.
  void addNamespaceBinding(const XMLCh* prefix, const XMLCh* uri) override;
  /// Destroys the resolver and returns its memory to the memory manager.
  void release() override;
  /// The resolver asked after this one and the node; null for none.
  const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* getParent() const { return parent_; }

  /// Raises `StaticErrorException` (XQST0070) for a declaration of the
  /// prefixes xml or xmlns, or of the XML or the xmlns namespace under any
  /// prefix.
  static void forbiddenBindingCheck(const XMLCh* prefix, const XMLCh* uri, const LocationInfo* location);
  /// The same for a namespace declaration attribute (`prefix` "" for the
  /// default namespace), which may bind xml to the XML namespace.
  static void forbiddenDeclarationCheck(const XMLCh* prefix, const XMLCh* uri, const LocationInfo* location);

private:
  typedef XERCES_CPP_NAMESPACE::RefHashTableOf<XMLCh, XERCES_CPP_NAMESPACE::StringHasher> Bindings;

  void prebind();
  const XMLCh* lookupCandidatePrefix(const XMLCh* uri) const;

  Bindings* namespaceBindings_;
  const XERCES_CPP_NAMESPACE::DOMNode* resolverNode_;
  const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* parent_;
  XPath2MemoryManager* memMgr_;
};
