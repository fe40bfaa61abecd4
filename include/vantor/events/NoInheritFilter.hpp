// The filter of element constructors when inherit-namespaces is off: copied
// children do not inherit the new element's namespace bindings.
#pragma once

#include <vantor/events/EventFilter.hpp>
#include <vantor/memory/VantorAllocator.hpp>

#include <functional>
#include <string_view>
#include <unordered_set>
#include <vector>

/// Records the prefixes the outermost element binds or uses with a URI, and
/// gives each child element an undeclaration (`namespaceEvent(prefix, null)`)
/// of every one of them that the child neither uses nor declares itself.
/// The undeclarations follow the child's attribute and namespace events, at
/// its first later event. Prefixes are pooled in `mm`; the sets live in it
/// too and are freed by the destructor.
class NoInheritFilter : public EventFilter {
public:
  NoInheritFilter(EventHandler* next, XPath2MemoryManager* mm);
  ~NoInheritFilter() override;

  void startDocumentEvent(const XMLCh* documentURI, const XMLCh* encoding) override;
  void endDocumentEvent() override;
  void startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) override;
  void endElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* typeURI,
                       const XMLCh* typeName) override;
  void piEvent(const XMLCh* target, const XMLCh* value) override;
  void textEvent(const XMLCh* value) override;
  void textEvent(const XMLCh* chars, unsigned int length) override;
  void commentEvent(const XMLCh* value) override;
  void attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* value,
                      const XMLCh* typeURI, const XMLCh* typeName) override;
  void namespaceEvent(const XMLCh* prefix, const XMLCh* uri) override;
  void endEvent() override;

private:
  // Keyed by content: prefixes longer than the pool's limit are not pooled.
  typedef std::unordered_set<std::u16string_view, std::hash<std::u16string_view>, std::equal_to<std::u16string_view>,
                             VantorAllocator<std::u16string_view>>
      PrefixSet;

  void addPrefix(const XMLCh* prefix, const XMLCh* uri, bool anyURIAtChild);
  void checkOpenChild();

  XPath2MemoryManager* mm_;
  std::vector<const XMLCh*, VantorAllocator<const XMLCh*>> topPrefixes_;  // in the order first seen
  PrefixSet topSet_;
  PrefixSet childSet_;
  unsigned int depth_ = 0;
  bool childOpen_ = false;
};
