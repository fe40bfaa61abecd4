// An axis step: an axis and a node test applied to each context node.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>
#include <vantor/items/XQStepEnums.hpp>

class NodeTest;

/// child::a, @x, .. and the other axis steps. The node test lives in the
/// query's arena and is not owned (trees share tests; the releaser leaves
/// them). The axis delivers its nodes in axis order: reverse axes yield the
/// nearest node first, which is what predicate positions count.
class XQStep : public ASTNodeImpl, public XQStepEnums {
public:
  XQStep(Axis axis, NodeTest* test, XPath2MemoryManager* mm);
  ~XQStep() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == STEP; }

  NodeTest* getNodeTest() const { return nodeTest_; }
  void setNodeTest(NodeTest* test) { nodeTest_ = test; }
  Axis getAxis() const { return axis_; }
  void setAxis(Axis axis) { axis_ = axis; }

  /// Attribute, child, descendant, descendant-or-self, following,
  /// following-sibling, namespace and self.
  static bool isForwardAxis(Axis axis);
  /// The node-order properties of the axis's result relative to one context node.
  static unsigned int getAxisProperties(Axis axis);

  /// Resolves the node test at this step's location.
  ASTNode* staticResolution(StaticContext* context) override;
  /// XPDY0002 when the static context says there is no context item.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// The axis from the context item (XPDY0002 without one, XPTY0020 for an atomic one).
  Result createResult(DynamicContext* context, int flags) const override;
  /// The axis from each of `contextItems` in turn, without materialising them.
  Result iterateResult(const Result& contextItems, DynamicContext* context) const override;

private:
  NodeTest* nodeTest_;
  Axis axis_;
};
