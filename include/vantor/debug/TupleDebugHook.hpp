// The debugging hook around a FLWOR clause: it sits in the chain where the
// clause stood and reports each tuple to the context's debug listener.
#pragma once

#include <vantor/ast/TupleNode.hpp>

/// The wrapped clause is the hook's parent. Without a listener the clause's
/// tuples are its own; with one, the clause result gets a frame, reported
/// started when made, entered and left around every tuple advanced and
/// ended when released. Errors are handled as `ASTDebugHook` handles them.
class TupleDebugHook : public TupleNode {
public:
  /// Takes over `clause`'s location; its estimates start at 0.
  TupleDebugHook(TupleNode* clause, XPath2MemoryManager* mm);
  ~TupleDebugHook() override;

  TupleNode* staticResolution(StaticContext* context) override;
  /// Takes the estimate of the clause it wraps, so that what consumes the
  /// chain counts its tuples right when typed again.
  TupleNode* staticTypingImpl(StaticContext* context) override;
  TupleNode* staticTypingTeardown(StaticContext* context, StaticAnalysis& used) override;
  TupleResult::Ptr createResult(DynamicContext* context) const override;
};
