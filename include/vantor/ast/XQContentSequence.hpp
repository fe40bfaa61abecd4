// The content of an element, a document or a copied node: copies of nodes,
// atomic values as text, documents dissolved into their children.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

/// Generates with the copy-namespaces preserve setting and the construction
/// mode of the context, whatever flags it is given. Typing removes the
/// wrapper around content that is a constructor already.
class XQContentSequence : public ASTNodeImpl {
public:
  XQContentSequence(ASTNode* expr, XPath2MemoryManager* mm);
  ~XQContentSequence() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == CONTENT_SEQUENCE; }

  ASTNode* staticResolution(StaticContext* context) override;
  /// Atomic values count as text nodes and documents as their children.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// New nodes: the content's nodes copied, atomic values as text.
  Result createResult(DynamicContext* context, int flags) const override;
  /// Content that may hold atomic values or documents streams at once
  /// through a `ContentSequenceFilter`; any other is handed back as a
  /// closure generator for the caller's loop.
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;

  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expr) { expr_ = expr; }

private:
  ASTNode* expr_;
};
