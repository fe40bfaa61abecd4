// What the extension functions that build one new node share: their typing,
// and the sequence builder their events go to.
#pragma once

#include <vantor/runtime/Sequence.hpp>

#include <functional>

class DynamicContext;
class EventHandler;
class QueryPathNode;
class StaticAnalysis;
class StaticContext;
class XQFunction;

/// Clears `analysis` but its type, marks the result as at most one new node
/// in document order, and merges the arguments of `call`.
void typeAsNewNode(XQFunction* call, StaticAnalysis& analysis, StaticContext* context);

/// Runs `write` into a new sequence builder of the context, through a
/// projection filter over `projection` when there is one and projection is
/// on, ends the stream and returns what was built. The builder goes however
/// `write` ends.
Sequence buildNodes(const QueryPathNode* projection, DynamicContext* context,
                    const std::function<void(EventHandler* handler)>& write);
