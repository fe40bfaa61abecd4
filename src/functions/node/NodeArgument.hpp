// Readers of the node argument that the node accessor functions share.
#pragma once

#include <vantor/functions/XQFunction.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/Node.hpp>

#include <cstddef>
#include <functional>

/// The first item of argument `number` of `call` as a node; null when the
/// argument is empty. The signature lets only nodes through.
Node::Ptr firstNode(const XQFunction* call, std::size_t number, DynamicContext* context);

/// The node's name, or null for a null node or an unnamed one.
ATQNameOrDerived::Ptr nameOf(const Node::Ptr& node, DynamicContext* context);

/// The root of the first node of argument `number`; FODC0001 from
/// `operation` at `call` when that root is not a document node.
Node::Ptr documentRoot(const XQFunction* call, std::size_t number, const XMLCh* operation,
                       DynamicContext* context);

/// Calls `visit` for every element below `root` in document order, walking
/// with a stack of child iterators (no recursion).
void forEachElement(const Node::Ptr& root, DynamicContext* context, const LocationInfo* location,
                    const std::function<void(const Node::Ptr&)>& visit);
