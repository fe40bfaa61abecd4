// Scope guard over the node-set ordering of a static context.
#pragma once

#include <vantor/context/StaticContext.hpp>

/// Saves the ordering, installs `ordering`, and puts the saved one back at
/// destruction, also when an exception passes. Over a null context it does nothing.
class AutoNodeSetOrderingReset {
public:
  AutoNodeSetOrderingReset(StaticContext* context, StaticContext::NodeSetOrdering ordering);
  ~AutoNodeSetOrderingReset();
  AutoNodeSetOrderingReset(const AutoNodeSetOrderingReset&) = delete;
  AutoNodeSetOrderingReset& operator=(const AutoNodeSetOrderingReset&) = delete;

private:
  StaticContext* context_;
  StaticContext::NodeSetOrdering saved_ = StaticContext::NODES_ORDERED;
};
