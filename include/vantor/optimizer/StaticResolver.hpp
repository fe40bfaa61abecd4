// The first pass of the chain: static resolution of names, types and
// functions against the context the query was parsed in.
#pragma once

#include <vantor/optimizer/Optimizer.hpp>

class StaticContext;

/// Resolves through each node's own `staticResolution`; holds the context
/// without owning it.
class StaticResolver : public Optimizer {
public:
  explicit StaticResolver(StaticContext* context, Optimizer* parent = nullptr);
  ~StaticResolver() override;

  void optimize(XQQuery* query) override;
  /// The node's `staticResolution(context)`.
  ASTNode* optimize(ASTNode* node) override;
  XQUserFunction* optimizeFunctionDef(XQUserFunction* function) override;

  StaticContext* getContext() const { return context_; }

private:
  StaticContext* context_;
};
