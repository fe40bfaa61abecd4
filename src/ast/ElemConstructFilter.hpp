// The filter between an element constructor (or an element copy) and its
// receiver: attributes and namespaces first, and no name twice.
#pragma once

#include <vantor/events/EventFilter.hpp>

#include <map>
#include <set>
#include <string>

class LocationInfo;
class StaticContext;
class XPath2MemoryManager;

/// Level 0 is the content of the element being made. There an attribute or
/// namespace after any element, text, comment or processing instruction
/// raises XQTY0024, and a second attribute with the same expanded name, or
/// a second namespace for the same prefix, raises XQDY0025; an attribute
/// whose prefix the element already binds to another URI gets another
/// prefix (one bound to its URI, else p_1, p_2, ...) and its binding.
/// Deeper events pass unchecked. Names are compared by value and pooled in `mm`.
class ElemConstructFilter : public EventFilter {
public:
  /// One recorded name: (URI, local name) for an attribute, (prefix, null)
  /// for a namespace. A null string equals the empty one.
  struct AttrRecord {
    const XMLCh* uri;
    const XMLCh* name;
    bool operator<(const AttrRecord& other) const;
  };

  /// `location` (not owned) is given to every error; the element's own name
  /// binds `elementPrefix` to `elementURI`, which must outlive the filter.
  ElemConstructFilter(EventHandler* next, const LocationInfo* location, XPath2MemoryManager* mm,
                      const XMLCh* elementPrefix, const XMLCh* elementURI);
  ~ElemConstructFilter() override;

  /// Under construction mode preserve, a copied node keeps a QName or
  /// NOTATION typed value only where the prefix bindings it needs come along
  /// (XQTY0086): an attribute copied on its own never brings them, and a
  /// copy that does not preserve namespaces may drop them below level 0.
  void checkNamespaceSensitiveCopies(const StaticContext* context, bool namespacesPreserved);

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

private:
  /// XQTY0024 after content, XQDY0025 for a name already recorded.
  void record(const XMLCh* operation, const XMLCh* uri, const XMLCh* name, const XMLCh* lateReason,
              const XMLCh* duplicateReason);

  /// The URI the element binds `prefix` to (empty for none), or null when
  /// it does not bind it.
  const XMLCh* boundURI(const XMLCh* prefix) const;
  /// `prefix`, or another one when the element binds it to another URI.
  const XMLCh* attributePrefix(const XMLCh* prefix, const XMLCh* uri);
  /// XQTY0086 when the check is on and a type of this kind is namespace-sensitive.
  void checkTypedValue(bool bindingsMayBeLost, const XMLCh* typeURI, const XMLCh* typeName) const;

  XPath2MemoryManager* mm_;
  const LocationInfo* location_;
  const StaticContext* typeContext_ = nullptr;  // set while copies are checked
  bool namespacesPreserved_ = true;
  // The element's name binds these (empty for none); not owned, they outlive the filter.
  const XMLCh* elementPrefix_;
  const XMLCh* elementURI_;
  std::map<std::u16string, std::u16string> bindings_;  // the element's others, by prefix
  unsigned int level_ = 0;
  bool contentSeen_ = false;
  std::set<AttrRecord> seen_;
};
