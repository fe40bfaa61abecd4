// What the document functions share: URI text preparation, the projection
// tree they hand on, and the node-order properties of one document.
#pragma once

#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/XPath2Utils.hpp>

#include <string>

class QueryPathNode;

/// One document node: in order, a peer of itself, its own subtree.
constexpr unsigned int documentProperties = StaticAnalysis::PROP_DOCUMENT_ORDER | StaticAnalysis::PROP_PEER |
                                            StaticAnalysis::PROP_SUBTREE | StaticAnalysis::PROP_GROUPED |
                                            StaticAnalysis::PROP_ONE_NODE;

/// `uri` with every backslash turned into a slash (Windows paths), pooled in `mm`.
inline const XMLCh* slashed(const XMLCh* uri, XPath2MemoryManager* mm) {
  std::u16string text(uri);
  bool changed = false;
  for (char16_t& c : text) {
    if (c == u'\\') {
      c = u'/';
      changed = true;
    }
  }
  return changed ? mm->getPooledString(text.c_str()) : uri;
}

/// The projection tree to hand to the context: only when its projection switch is on.
inline const QueryPathNode* projectionOf(const QueryPathNode* tree, const DynamicContext* context) {
  return context->getProjection() ? tree : nullptr;
}
