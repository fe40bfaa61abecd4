// The common implementation of every expression node: kind, analysis,
// arena, and the default behaviour of the node operations.
#pragma once

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/StaticAnalysis.hpp>

/// A concrete expression class overrides `staticResolution`,
/// `staticTypingImpl` and `createResult` at least. The analysis is built
/// empty on the node's memory manager; `staticTypingImpl` rebuilds it.
class ASTNodeImpl : public ASTNode {
public:
  ASTNodeImpl(whichType type, XPath2MemoryManager* mm);
  ~ASTNodeImpl() override;
  ASTNodeImpl(const ASTNodeImpl&) = delete;
  ASTNodeImpl& operator=(const ASTNodeImpl&) = delete;

  /// Gives the subtree back to the memory manager through the releaser,
  /// children first. A node of a kind the releaser cannot walk is destroyed
  /// and given back alone; its children stay in the arena until it goes.
  void release() override;
  /// A deep copy through the tree copier: no node is shared with this one.
  ASTNode* copy(DynamicContext* context) const override;
  bool isSubsetOf(const ASTNode* other) const override;
  bool isEqualTo(const ASTNode* other) const override;
  whichType getType() const override { return type_; }
  XPath2MemoryManager* getMemoryManager() const override { return memMgr_; }

  /// Types the subtree through `typer->run`, or a temporary typer's when
  /// `typer` is null.
  ASTNode* staticTyping(StaticContext* context, StaticTyper* typer) override;
  const StaticAnalysis& getStaticAnalysis() const override { return staticAnalysis_; }
  /// The analysis that `staticTypingImpl` rebuilds (and the copier fills).
  StaticAnalysis& getStaticAnalysis() { return staticAnalysis_; }
  bool isConstant() const override;
  /// True when the static type may hold a type that carries an optional timezone.
  bool isDateOrTimeAndHasNoTimezone(StaticContext* context) const override;

  /// Lazy: each context item is pulled when the previous one's result is
  /// exhausted (all of them first when the node uses the context size). The
  /// caller's focus is put back before every pull returns, errors included.
  Result iterateResult(const Result& contextItems, DynamicContext* context) const override;
  /// The first item read as an xs:boolean, Null for none.
  BoolResult boolResult(DynamicContext* context) const override;
  /// Evaluates and lets each item push its events; returns null.
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;
  /// An empty list.
  PendingUpdateList createUpdateList(DynamicContext* context) const override;

  /// For a node that gives its place to one of its own children: takes the
  /// child out of `child` (leaving null there), releases this node and
  /// returns the child. Nothing of this node may be used afterwards.
  ASTNode* substitute(ASTNode*& child);

protected:
  /// The start of a wrapper's typing: clears the analysis, adds `operand`'s
  /// and takes over its static type, which the caller may then rewrite.
  StaticType& typeAsOperand(const ASTNode* operand);
  /// Only a user-function call writes its kind over the kind of the built-in call base.
  void setType(whichType type) { type_ = type; }

  StaticAnalysis staticAnalysis_;

private:
  whichType type_;
  XPath2MemoryManager* memMgr_;
};
