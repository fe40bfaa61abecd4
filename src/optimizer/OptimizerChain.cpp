// The pass chain, in order of execution; each pass but the first can be
// switched off by its parse flag, so a wrong result can be bisected.
#include <vantor/optimizer/OptimizerChain.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/optimizer/PartialEvaluator.hpp>
#include <vantor/optimizer/StaticResolver.hpp>
#include <vantor/optimizer/StaticTyper.hpp>

#include <memory>

namespace {

/// Makes `Pass(context, parent = the chain so far)` the new last pass; the
/// chain stays owned when the allocation fails.
template <class Pass>
void append(std::unique_ptr<Optimizer>& chain, DynamicContext* context) {
  std::unique_ptr<Optimizer> next(new Pass(context, chain.get()));
  chain.release();
  chain = std::move(next);
}

}  // namespace

Optimizer* createOptimizerChain(DynamicContext* context, unsigned int flags) {
  if ((flags & OptimizerFlags::NO_STATIC_RESOLUTION) != 0) return nullptr;

  std::unique_ptr<Optimizer> chain(new StaticResolver(context));
  append<StaticTyper>(chain, context);

  if ((flags & OptimizerFlags::NO_PARTIAL_EVALUATION) == 0) {
    append<PartialEvaluator>(chain, context);
    append<StaticTyper>(chain, context);
    static_cast<StaticTyper*>(chain.get())->setDeferTypeMismatches(true);
  }
  // Projection analysis and the debug-hook decorator are not part of the
  // library yet: with DEBUG_HOOKS the chain ends where it would be appended.
  return chain.release();
}
