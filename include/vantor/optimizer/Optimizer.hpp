// One pass of the chain that every compiled query goes through after
// parsing; a pass holds the pass that runs before it.
#pragma once

class ASTNode;
class XQQuery;
class XQUserFunction;

/// The base of every pass and walker. A chain is reached through its last
/// pass; each request runs the parent's pass first and hands its result on,
/// so a chain processes a query, an expression or a function first pass
/// first. A pass owns its parent: deleting the last pass deletes the chain.
/// A chain runs once: a second request before `reset()` raises an internal
/// error, since the passes would work over a tree they have already changed.
class Optimizer {
public:
  /// Takes ownership of `parent` (null for the first pass or a pass on its own).
  explicit Optimizer(Optimizer* parent);
  virtual ~Optimizer();
  Optimizer(const Optimizer&) = delete;
  Optimizer& operator=(const Optimizer&) = delete;

  /// Runs the whole chain over the query, in place.
  void startOptimize(XQQuery* query);
  /// Runs the whole chain over one expression; returns what takes its place.
  ASTNode* startOptimize(ASTNode* node);
  /// Runs the whole chain over one user function or template; returns what takes its place.
  XQUserFunction* startOptimize(XQUserFunction* function);
  /// Clears the per-run state of every pass of the chain, first pass first,
  /// so that it may run again.
  void reset();

  /// The pass that runs before this one, or null.
  Optimizer* getParent() const { return parent_; }

  /// This pass alone over a whole query, in place.
  virtual void optimize(XQQuery* query) = 0;
  /// This pass alone over one expression; returns what takes its place.
  virtual ASTNode* optimize(ASTNode* node) = 0;
  /// This pass alone over one user function; returns what takes its place.
  virtual XQUserFunction* optimizeFunctionDef(XQUserFunction* function) = 0;

protected:
  /// Clears this pass's per-run state; does nothing by default.
  virtual void resetInternal();

private:
  /// Raises when this pass has run since it was built or last reset.
  void startRun();

  Optimizer* parent_;
  bool hasRun_ = false;
};
