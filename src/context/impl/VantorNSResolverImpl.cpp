// The namespace binding table, chained to a DOM node and a parent resolver.
#include <vantor/context/impl/VantorNSResolverImpl.hpp>

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/RefHashTableOf.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

// Maps namespace prefixes to URIs and back, asking its own table first, then a DOM node, then a
// parent resolver. A table entry ends the search even when it marks the prefix as unbound, so an
// inner declaration can hide an outer one. The static checks at the end stand apart: adding a
// binding does not call them, which is how prebinding can enter xml and xmlns.
XERCES_CPP_NAMESPACE_USE

namespace {

// The value of a prefix that a declaration binds to no namespace.
const XMLCh unboundMarker[] = u"[[]]{}";
const XMLCh emptyPrefix[] = u"";

// Null and "" give the same key, so the default namespace has one entry however the caller writes
// "no prefix".
const XMLCh* tableKey(const XMLCh* prefix) {
  return prefix != nullptr ? prefix : emptyPrefix;
}

// DOM lookups take null, not "", for no prefix.
const XMLCh* domPrefix(const XMLCh* prefix) {
  return prefix != nullptr && *prefix != 0 ? prefix : nullptr;
}

bool nonEmpty(const XMLCh* s) {
  return s != nullptr && *s != 0;
}

}  // namespace

VantorNSResolverImpl::VantorNSResolverImpl(XPath2MemoryManager* mm) : VantorNSResolverImpl(mm, nullptr, nullptr) {}

VantorNSResolverImpl::VantorNSResolverImpl(XPath2MemoryManager* mm, const DOMXPathNSResolver* parent)
  : namespaceBindings_(new (mm) Bindings(6, /*adoptElems=*/false, mm)),
    resolverNode_(nullptr),
    parent_(parent),
    memMgr_(mm) {}

VantorNSResolverImpl::VantorNSResolverImpl(XPath2MemoryManager* mm, const DOMNode* resolverNode,
                                           const DOMXPathNSResolver* parent)
  : namespaceBindings_(new (mm) Bindings(6, /*adoptElems=*/false, mm)),
    resolverNode_(resolverNode),
    parent_(parent),
    memMgr_(mm) {
  // With a parent, xml and xmlns are left to the chain; without one, this table must answer for
  // them. The constructor that takes only a parent does not prebind, even when that parent is
  // null.
  if (parent_ == nullptr) prebind();
}

VantorNSResolverImpl::~VantorNSResolverImpl() {
  // Frees the table only: it does not adopt its values, which are pooled strings of the memory
  // manager.
  delete namespaceBindings_;
}

void VantorNSResolverImpl::prebind() {
  addNamespaceBinding(XMLUni::fgXMLString, XMLUni::fgXMLURIName);
  addNamespaceBinding(XMLUni::fgXMLNSString, XMLUni::fgXMLNSURIName);
}

void VantorNSResolverImpl::addNamespaceBinding(const XMLCh* prefix, const XMLCh* uri) {
  // A null or empty URI is stored as the marker, since a missing entry would let the lookup go on
  // to the node and the parent. Example: after binding "p" to "", looking up "p" gives null even
  // if the parent binds it.
  const XMLCh* value = nonEmpty(uri) ? uri : unboundMarker;
  // The table keeps pointers, so both strings are pooled first. Binding a prefix again replaces
  // its earlier value.
  namespaceBindings_->put(const_cast<XMLCh*>(memMgr_->getPooledString(tableKey(prefix))),
                          const_cast<XMLCh*>(memMgr_->getPooledString(value)));
}

const XMLCh* VantorNSResolverImpl::lookupNamespaceURI(const XMLCh* prefix) const {
  if (const XMLCh* value = namespaceBindings_->get(tableKey(prefix)))
    return XMLString::equals(value, unboundMarker) ? nullptr : value;
  if (resolverNode_ != nullptr) {
    const XMLCh* uri = resolverNode_->lookupNamespaceURI(domPrefix(prefix));
    // An empty answer counts as none, so the parent still gets its turn.
    if (nonEmpty(uri)) return uri;
  }
  return parent_ != nullptr ? parent_->lookupNamespaceURI(prefix) : nullptr;
}

const XMLCh* VantorNSResolverImpl::lookupPrefix(const XMLCh* uri) const {
  // The node or the parent may offer a prefix that this table has rebound
  // (or undeclared): accept a prefix only when it resolves back to `uri`.
  RefHashTableOfEnumerator<XMLCh, StringHasher> bindings(namespaceBindings_, /*adopt=*/false, memMgr_);
  while (bindings.hasMoreElements()) {
    const XMLCh* prefix = static_cast<const XMLCh*>(bindings.nextElementKey());
    const XMLCh* value = namespaceBindings_->get(prefix);
    // Table entries need no resolving back, because the forward lookup asks this table first.
    if (!XMLString::equals(value, unboundMarker) && XMLString::equals(value, uri)) return prefix;
  }
  if (resolverNode_ != nullptr) {
    const XMLCh* prefix = resolverNode_->lookupPrefix(uri);
    // Example: the node offers "p" for URI A, but this table binds "p" to B. The forward lookup
    // gives B, so "p" is refused and the parent is asked.
    if (nonEmpty(prefix) && XMLString::equals(lookupNamespaceURI(prefix), uri)) return prefix;
  }
  if (parent_ != nullptr) {
    const XMLCh* prefix = parent_->lookupPrefix(uri);
    // Unlike the node's answer, an empty prefix is accepted here, provided the default namespace
    // resolves to `uri`.
    if (prefix != nullptr && XMLString::equals(lookupNamespaceURI(prefix), uri)) return prefix;
  }
  return nullptr;
}

void VantorNSResolverImpl::release() {
  // The object destroys itself, so it must have come from new and must not be touched afterwards.
  delete this;
}

namespace {

[[noreturn]] void raiseBoundURI(const XMLCh* uri, const LocationInfo* location) {
  XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
  reason.append(u"The '");
  reason.append(uri);
  reason.append(u"' namespace cannot be bound to any prefix [err:XQST0070]");
  VANTOR_RAISE(StaticErrorException, u"VantorNSResolverImpl::forbiddenBindingCheck", reason.getRawBuffer(), location);
}

[[noreturn]] void raiseReservedPrefix(const LocationInfo* location) {
  VANTOR_RAISE(StaticErrorException, u"VantorNSResolverImpl::forbiddenBindingCheck",
               u"The prefixes 'xmlns' and 'xml' cannot be used in a namespace declaration [err:XQST0070]", location);
}

}  // namespace

void VantorNSResolverImpl::forbiddenBindingCheck(const XMLCh* prefix, const XMLCh* uri, const LocationInfo* location) {
  // The prefix is tested before the URI, so even xml with its own URI is rejected here, with the
  // prefix message.
  if (XMLString::equals(prefix, XMLUni::fgXMLNSString) || XMLString::equals(prefix, XMLUni::fgXMLString))
    raiseReservedPrefix(location);
  if (XMLString::equals(uri, XMLUni::fgXMLURIName) || XMLString::equals(uri, XMLUni::fgXMLNSURIName))
    raiseBoundURI(uri, location);
}

void VantorNSResolverImpl::forbiddenDeclarationCheck(const XMLCh* prefix, const XMLCh* uri,
                                                     const LocationInfo* location) {
  const bool xmlPrefix = XMLString::equals(prefix, XMLUni::fgXMLString);
  const bool xmlURI = XMLString::equals(uri, XMLUni::fgXMLURIName);
  // The one reserved pair let through. xml with another URI then fails on the prefix, another
  // prefix with the xml URI fails on the URI, and xmlns fails with any URI.
  if (xmlPrefix && xmlURI) return;
  if (xmlPrefix || XMLString::equals(prefix, XMLUni::fgXMLNSString)) raiseReservedPrefix(location);
  if (xmlURI || XMLString::equals(uri, XMLUni::fgXMLNSURIName)) raiseBoundURI(uri, location);
}
