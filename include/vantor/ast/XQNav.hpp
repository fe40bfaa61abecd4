// A path expression E1/E2/.../En: one node holding its steps in order.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

#include <vector>

/// Every step after the first is evaluated once per item of the previous
/// steps' result, with that item as the focus; that result is in document
/// order from the second step on, the first step's is taken as it comes. A
/// parenthesised path stays one step (it runs once per context item) until
/// typing shows that its steps may join the outer ones. Static resolution
/// wraps the path once in an `XQDocumentOrder`; static typing computes its
/// node-order properties, drops steps whose value does not depend on the
/// earlier ones and rewrites descendant-or-self::node()/child::x into
/// descendant::x.
class XQNav : public ASTNodeImpl {
public:
  /// One step; owns its expression.
  struct StepInfo {
    StepInfo(ASTNode* s = nullptr) : step(s) {}
    ASTNode* step;
  };
  typedef std::vector<StepInfo, VantorAllocator<StepInfo>> Steps;

  explicit XQNav(XPath2MemoryManager* mm);
  XQNav(ASTNode* step, XPath2MemoryManager* mm);
  /// The tree copier's form.
  XQNav(const Steps& steps, bool sortAdded, XPath2MemoryManager* mm);
  ~XQNav() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == NAVIGATION; }

  /// Appends the step, or the steps of a path, in order.
  void addStep(const StepInfo& step);
  /// Appends the step as one step, even when it is a path.
  void addGroupedStep(ASTNode* step) { steps_.push_back(StepInfo(step)); }
  /// Puts the step (or a path's steps, in their order) before the existing ones.
  void addStepFront(ASTNode* step);
  const Steps& getSteps() const { return steps_; }
  /// The live list, for passes that replace steps in place.
  Steps& getSteps() { return steps_; }
  bool getSortAdded() const { return sortAdded_; }

  /// The node-order properties of a path whose steps so far have
  /// `previous` and whose next step has `step`.
  static unsigned int combineProperties(unsigned int previous, unsigned int step);

  ASTNode* staticResolution(StaticContext* context) override;
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// Lazy; XPTY0019 where a step before the last yields an item that is not
  /// a node, XPTY0018 where the last one mixes nodes with other items.
  Result createResult(DynamicContext* context, int flags) const override;

private:
  /// Drops the steps before one whose value does not depend on them, and
  /// joins the steps of nested paths where that gives the same value.
  void collectSteps(StaticContext* context);
  /// descendant-or-self::node()/child::x into descendant::x, and the narrowing
  /// of kind wildcards that the next step allows.
  void rewriteSteps();
  /// Properties and static type from the final list.
  void computeType();

  Steps steps_;
  bool sortAdded_ = false;
};
