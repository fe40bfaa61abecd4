// The static typing pass over trees built by hand, with the test doubles
// typed as leaves.
#pragma once

#include <vantor/optimizer/StaticTyper.hpp>

class ASTNode;
class StaticContext;

namespace vt {

/// A `StaticTyper` that also accepts `TestExpression` doubles: they have no
/// children and keep the analysis the test gave them.
class TestTyper : public StaticTyper {
public:
  explicit TestTyper(StaticContext* context = nullptr) : StaticTyper(context) {}
  ASTNode* optimizeUnknown(ASTNode* node) override;
};

/// Types `node` with a `TestTyper` over `context` (which may be null) and
/// returns what takes its place. A kind the typer has no visit for raises an
/// internal error naming it.
ASTNode* typeTree(ASTNode* node, StaticContext* context);

}  // namespace vt
