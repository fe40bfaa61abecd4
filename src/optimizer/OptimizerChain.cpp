// The pass chain, in order of execution; each pass but the first can be
// switched off by its parse flag, so a wrong result can be bisected.
#include <vantor/optimizer/OptimizerChain.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/debug/DebugHookDecorator.hpp>
#include <vantor/optimizer/JoinRewriter.hpp>
#include <vantor/optimizer/PartialEvaluator.hpp>
#include <vantor/optimizer/QueryPathTreeGenerator.hpp>
#include <vantor/optimizer/StaticResolver.hpp>
#include <vantor/optimizer/StaticTyper.hpp>

#include <memory>
#include <new>

namespace {

/// Makes `Pass(context, parent = the chain so far)` the new last pass. The
/// chain stays owned when the allocation fails; once the pass's constructor
/// has begun, the pass owns it, also when that constructor raises.
template <class Pass>
void append(std::unique_ptr<Optimizer>& chain, DynamicContext* context) {
  void* storage = ::operator new(sizeof(Pass));
  Optimizer* parent = chain.release();
  try {
    chain.reset(new (storage) Pass(context, parent));
  } catch (...) {
    // The storage alone is left: the half-built pass deleted the chain.
    ::operator delete(storage);
    throw;
  }
}

}  // namespace

Optimizer* createOptimizerChain(DynamicContext* context, unsigned int flags) {
  if ((flags & OptimizerFlags::NO_STATIC_RESOLUTION) != 0) return nullptr;

  std::unique_ptr<Optimizer> chain(new StaticResolver(context));
  append<StaticTyper>(chain, context);

  // Unless NO_PARTIAL_EVALUATION, partial evaluation and a second typing
  // come next, then projection analysis.
  if ((flags & OptimizerFlags::NO_PARTIAL_EVALUATION) == 0) {
    append<PartialEvaluator>(chain, context);
    append<StaticTyper>(chain, context);
    static_cast<StaticTyper*>(chain.get())->setDeferTypeMismatches(true);
    append<QueryPathTreeGenerator>(chain, context);
    // After projection, which then sees the tree as written.
    append<JoinRewriter>(chain, context);
  }
  // Last, so that the hooks wrap the tree as it will run.
  if ((flags & OptimizerFlags::DEBUG_HOOKS) != 0) append<DebugHookDecorator>(chain, context);
  return chain.release();
}
