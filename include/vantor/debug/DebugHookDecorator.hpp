// The last pass of a query compiled for debugging: every expression and
// every clause wrapped in a debugging hook.
#pragma once

#include <vantor/optimizer/ASTVisitor.hpp>

class DynamicContext;
class XPath2MemoryManager;

/// Walks with the visitor's own visits, so it wraps every kind the visitor
/// reaches: the sub-expressions first, then the node itself, each in exactly
/// one hook, and each clause of a chain, the context clause included. Hooks
/// live in the context's memory manager, as long as the query. It does not
/// look for hooks already there: running it twice wraps twice.
class DebugHookDecorator : public ASTVisitor {
public:
  /// `context` gives the memory manager; `parent` is the pass before (owned).
  DebugHookDecorator(DynamicContext* context, Optimizer* parent);
  ~DebugHookDecorator() override;

  ASTNode* optimizeNode(ASTNode* node) override;
  TupleNode* optimizeTupleNode(TupleNode* clause) override;

private:
  XPath2MemoryManager* mm_;
};
