// For-each mapping: the right operand evaluated once per item of the left
// operand, the results concatenated in the left operand's order.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>
#include <vantor/ast/StaticAnalysis.hpp>

/// Each item becomes the context item of the right operand (position and
/// size as a path step gives them) or, when the node names a variable, is
/// bound to that variable with the focus left alone. The results are neither
/// sorted nor deduplicated. The selection is read ahead only when the right
/// operand uses the context size.
class XQMap : public ASTNodeImpl {
public:
  XQMap(ASTNode* left, ASTNode* right, XPath2MemoryManager* mm);
  /// The variable form; `name` is the variable's local name, `uri` may be null.
  XQMap(ASTNode* left, ASTNode* right, const XMLCh* uri, const XMLCh* name, XPath2MemoryManager* mm);
  ~XQMap() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == MAP; }

  ASTNode* staticResolution(StaticContext* context) override;
  /// After the typer typed the left operand, then the right one with the
  /// left's items as its context item or variable. A right operand that is
  /// just the context item (or the bound variable) gives the left operand
  /// the node's place.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;
  /// The context-item form pushes the right operand's events for each item
  /// in turn, so that nodes it makes are not built and copied again.
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;

  ASTNode* getLeft() const { return left_; }
  void setLeft(ASTNode* left) { left_ = left; }
  ASTNode* getRight() const { return right_; }
  void setRight(ASTNode* right) { right_ = right; }
  const XMLCh* getURI() const { return uri_; }
  /// Null when the items become the context item.
  const XMLCh* getName() const { return name_; }
  /// The bound variable's analysis, which the typer fills and declares.
  StaticAnalysis& getVarSRC() { return varSRC_; }
  const StaticAnalysis& getVarSRC() const { return varSRC_; }

private:
  ASTNode* left_;
  ASTNode* right_;
  const XMLCh* uri_;
  const XMLCh* name_;
  StaticAnalysis varSRC_;
};
