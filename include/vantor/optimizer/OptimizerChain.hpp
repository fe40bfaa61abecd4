// Assembly of the pass chain from the parse flags, for the facade's
// createOptimizer.
#pragma once

class DynamicContext;
class Optimizer;

/// The parse flags the chain reads; the others do not change it.
struct OptimizerFlags {
  /// No static resolution and no later pass: no chain at all. Wins over the others.
  static constexpr unsigned int NO_STATIC_RESOLUTION = 0x1;
  /// Debugging hooks around every expression and clause, as the last pass.
  static constexpr unsigned int DEBUG_HOOKS = 0x4;
  /// No partial evaluation and no projection analysis after the first typing.
  static constexpr unsigned int NO_PARTIAL_EVALUATION = 0x8;
};

/// Builds the chain for a query compiled in `context` (not owned) and
/// returns its last pass, which the caller owns and deletes (deleting it
/// deletes the chain), or null when `flags` asks for no chain.
Optimizer* createOptimizerChain(DynamicContext* context, unsigned int flags);
