// The engine's namespace resolver interface, usable wherever Xerces-C expects a DOM XPath resolver.
#pragma once

#include <xercesc/dom/DOMXPathNSResolver.hpp>

/// Lookups (`lookupNamespaceURI`, `lookupPrefix`) answer null for what is
/// unbound and never raise; `addNamespaceBinding` binds a prefix (an empty
/// or null URI undeclares it); `release` gives the resolver's memory back.
class VantorNSResolver : public XERCES_CPP_NAMESPACE::DOMXPathNSResolver {
public:
  ~VantorNSResolver() override;
};
