// The conditional expression.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

/// Evaluates the test's effective boolean value and then only the chosen branch.
class XQIf : public ASTNodeImpl {
public:
  XQIf(ASTNode* test, ASTNode* whenTrue, ASTNode* whenFalse, XPath2MemoryManager* mm);
  ~XQIf() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == IF; }

  /// Wraps the test in an effective boolean value, then resolves test and branches.
  ASTNode* staticResolution(StaticContext* context) override;
  /// XUST0001 for an updating test, or for branches that mix updating and
  /// non-updating expressions (the empty sequence fits either).
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;
  PendingUpdateList createUpdateList(DynamicContext* context) const override;

  ASTNode* getTest() const { return test_; }
  ASTNode* getWhenTrue() const { return whenTrue_; }
  ASTNode* getWhenFalse() const { return whenFalse_; }
  void setTest(ASTNode* test) { test_ = test; }
  void setWhenTrue(ASTNode* whenTrue) { whenTrue_ = whenTrue; }
  void setWhenFalse(ASTNode* whenFalse) { whenFalse_ = whenFalse; }

private:
  const ASTNode* chosen(DynamicContext* context) const;

  ASTNode* test_;
  ASTNode* whenTrue_;
  ASTNode* whenFalse_;
};
