// Document projection: the filter that keeps out of the node store whatever
// a query's projection tree cannot reach.
#pragma once

#include <vantor/events/EventFilter.hpp>

#include <cstddef>
#include <string>
#include <vector>

class QueryPathNode;

/// Passes on the events of the nodes that the projection tree selects and
/// the ancestors needed to keep them in place; drops the rest. An element's
/// start is held back until it is known to be needed (its end then follows);
/// namespace events are never dropped. The trees are not owned, are only
/// read, and must outlive the filter. A null tree passes on document starts
/// and ends and the elements that carry namespace events.
class QueryPathTreeFilter : public EventFilter {
public:
  QueryPathTreeFilter(const QueryPathNode* root, EventHandler* next);
  QueryPathTreeFilter(const std::vector<const QueryPathNode*>& roots, EventHandler* next);
  ~QueryPathTreeFilter() override;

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

private:
  /// One open document or element (or the stream itself, at the bottom).
  struct StackEntry {
    std::u16string prefix;  // the held-back start event
    std::u16string uri;
    std::u16string localname;
    bool matched = false;  // its start event has been passed on
    bool nonElementChildren = false;
    bool attributes = false;
    std::vector<const QueryPathNode*> nodes;  // the path nodes that apply to its children

    void reset();
    void addNode(const QueryPathNode* node);
    void addChildren(const QueryPathNode* node);
  };

  /// Pushes a fresh entry and returns it; entries are reused, and references to others may move.
  StackEntry& push();
  StackEntry& top() { return stack_[depth_ - 1]; }
  void passStart(StackEntry& entry);
  static bool leadsTo(const StackEntry& ancestor, const StackEntry& entry);
  void checkAncestors(std::size_t index);
  bool nonElementAllowed();

  std::vector<StackEntry> stack_;  // [0, depth_) are open; the rest wait for reuse
  std::size_t depth_ = 0;
};
