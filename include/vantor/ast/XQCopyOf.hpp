// xsl:copy-of and the copying step of transform expressions: deep, untyped copies.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

/// Every node of its expression's value streams a deep copy of itself with
/// type annotations dropped (and namespaces when copy-namespaces is on);
/// atomic values stream as themselves.
class XQCopyOf : public ASTNodeImpl {
public:
  /// No expression; copy-namespaces on.
  explicit XQCopyOf(XPath2MemoryManager* mm);
  XQCopyOf(ASTNode* expr, bool copyNamespaces, XPath2MemoryManager* mm);
  ~XQCopyOf() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == COPY_OF; }

  ASTNode* staticResolution(StaticContext* context) override;
  /// Gives its place to the expression when that can yield no node; the
  /// copies have none of the copied nodes' order properties.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// New nodes (and the atomic values) in the order of the expression's value.
  Result createResult(DynamicContext* context, int flags) const override;
  /// Ignores both flags.
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;

  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expr) { expr_ = expr; }
  bool getCopyNamespaces() const { return copyNamespaces_; }
  void setCopyNamespaces(bool value) { copyNamespaces_ = value; }

private:
  ASTNode* expr_;
  bool copyNamespaces_;
};
