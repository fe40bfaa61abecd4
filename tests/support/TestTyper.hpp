// The static typing pass over trees built by hand, with the test doubles
// typed as leaves.
#pragma once

#include <vantor/context/StaticContext.hpp>
#include <vantor/optimizer/StaticTyper.hpp>

#include <string>
#include <vector>

class ASTNode;
class StaticType;

namespace vt {

/// A `StaticTyper` that also accepts `TestExpression` doubles: they have no
/// children and keep the analysis the test gave them.
class TestTyper : public StaticTyper {
public:
  explicit TestTyper(StaticContext* context = nullptr) : StaticTyper(context) {}
  ASTNode* optimizeUnknown(ASTNode* node) override;
};

/// Records the node-set ordering each test double is typed under.
class OrderingRecorder : public TestTyper {
public:
  explicit OrderingRecorder(StaticContext* context) : TestTyper(context) {}
  ASTNode* optimizeUnknown(ASTNode* node) override;
  std::vector<StaticContext::NodeSetOrdering> seen;
};

/// Types `node` with a `TestTyper` over `context` (which may be null) and
/// returns what takes its place. A kind the typer has no visit for raises an
/// internal error naming it.
ASTNode* typeTree(ASTNode* node, StaticContext* context);

/// A static type as "flags min..max", as in "0x4000 1..1" or "0x7fffffff 0..*".
std::string staticTypeBits(const StaticType& type);

}  // namespace vt
