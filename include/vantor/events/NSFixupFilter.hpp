// The filter in front of a text writer: makes a stream namespace-well-formed.
#pragma once

#include <vantor/events/EventFilter.hpp>
#include <vantor/memory/VantorAllocator.hpp>

#include <array>
#include <vector>

/// Adds the namespace declarations that element and attribute names need,
/// drops declarations that repeat a binding in scope and undeclarations of
/// prefixes (the default namespace is still undeclared), and renames prefixes
/// that clash within one element (p becomes p_1, p_2, ...; an attribute in
/// a namespace without a prefix gets ns_1, ...). A prefix is reused for
/// another name only while it still resolves to that name's URI. Strings
/// are pooled in `mm`, the lists live in it and are freed by the destructor.
class NSFixupFilter : public EventFilter {
public:
  NSFixupFilter(EventHandler* next, XPath2MemoryManager* mm);
  ~NSFixupFilter() override;

  void startDocumentEvent(const XMLCh* documentURI, const XMLCh* encoding) override;
  void endDocumentEvent() override;
  void startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) override;
  void endElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* typeURI,
                       const XMLCh* typeName) override;
  void attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* value,
                      const XMLCh* typeURI, const XMLCh* typeName) override;
  void namespaceEvent(const XMLCh* prefix, const XMLCh* uri) override;

private:
  struct Binding {
    const XMLCh* prefix;  // pooled; null for the default namespace
    const XMLCh* uri;     // pooled; null for an undeclaration
    unsigned int depth;
  };

  /// The binding in scope for `prefix`, or null.
  const Binding* findPrefix(const XMLCh* prefix) const;
  /// Settles the prefix for a name in `uri` (changing `prefix` when it must
  /// rename); true when the caller must declare the resulting binding.
  bool definePrefix(const XMLCh*& prefix, const XMLCh* uri, bool isAttribute, bool allowRename);
  bool renamePrefix(const XMLCh*& prefix, const XMLCh* uri, bool isAttribute);
  void bind(const XMLCh* prefix, const XMLCh* uri);
  /// `s` (not empty) pooled in `mm_`.
  const XMLCh* pooled(const XMLCh* s);

  XPath2MemoryManager* mm_;
  unsigned int depth_ = 0;
  std::vector<const XMLCh*, VantorAllocator<const XMLCh*>> elementPrefixes_;
  std::vector<Binding, VantorAllocator<Binding>> bindings_;  // oldest first
  // Strings pooled lately, by their first two units: a stream names its few
  // namespaces element after element.
  std::array<const XMLCh*, 16> recentlyPooled_{};
};
