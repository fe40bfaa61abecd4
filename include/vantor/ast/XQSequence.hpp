// The comma operator and parenthesised sequences, and the folding of a
// computed result into literals.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

/// The members in order, in a list on the node's memory manager. Typing
/// splices member sequences into their parent and replaces a one-member
/// sequence by its member.
class XQSequence : public ASTNodeImpl {
public:
  explicit XQSequence(XPath2MemoryManager* mm);
  /// A copy of `members`.
  XQSequence(const VectorOfASTNodes& members, XPath2MemoryManager* mm);
  ~XQSequence() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == SEQUENCE; }

  void addItem(ASTNode* item);
  const VectorOfASTNodes& getChildren() const { return members_; }
  /// For passes that replace members in place.
  VectorOfASTNodes& getChildren() { return members_; }

  ASTNode* staticResolution(StaticContext* context) override;
  /// Raises XUST0001 for updating members mixed with members that are not
  /// (the empty sequence fits either). Without a context the node is only
  /// typed, never replaced.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// Lazy: each member's result is created when the previous one is used
  /// up; the last member's result is handed over as the tail, so nested
  /// sequences never deepen the iterator chain.
  Result createResult(DynamicContext* context, int flags) const override;
  BoolResult boolResult(DynamicContext* context) const override;
  /// Every member but the last streams at once; the last is returned as a
  /// closure generator for the caller's loop.
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;
  /// The members' lists merged in member order.
  PendingUpdateList createUpdateList(DynamicContext* context) const override;

  /// The items of `result` as a sequence of literals in `mm`, each carrying
  /// `location` and typed without a context; null (nothing folded) when the
  /// result holds more than five items.
  static XQSequence* constantFold(Result& result, DynamicContext* context, XPath2MemoryManager* mm,
                                  const LocationInfo* location);

private:
  VectorOfASTNodes members_;
};
