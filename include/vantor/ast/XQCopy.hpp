// xsl:copy: a shallow copy of the context item with new content.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

class Item;

/// Copies the first item of its expression: an element with its name (and
/// its namespaces when copy-namespaces is on) but new content from the
/// body, a document with new content, any other item whole without
/// evaluating the body. The content list is held by value.
class XQCopy : public ASTNodeImpl {
public:
  /// No expression, no content, both flags on: the stylesheet reader fills it in.
  explicit XQCopy(XPath2MemoryManager* mm);
  /// `children` is copied.
  XQCopy(ASTNode* expr, const VectorOfASTNodes& children, bool copyNamespaces, bool inheritNamespaces,
         XPath2MemoryManager* mm);
  ~XQCopy() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == COPY; }

  /// Wraps every content expression in an `XQContentSequence`.
  ASTNode* staticResolution(StaticContext* context) override;
  /// Gives its place to the expression when that can yield no node.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// A node is copied into a new sequence builder; any other item is itself.
  Result createResult(DynamicContext* context, int flags) const override;
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;
  /// The copy of one item; returns null. XQTY0024 and XQDY0025 for content
  /// that breaks an element's rules, XPTY0004 for a document's.
  EventGenerator::Ptr generateEventsImpl(const RefCountPointer<const Item>& item, EventHandler* events,
                                         DynamicContext* context, bool preserveNS, bool preserveType) const;

  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expr) { expr_ = expr; }
  const VectorOfASTNodes& getChildren() const { return children_; }
  VectorOfASTNodes& getChildren() { return children_; }
  /// Replaces the content with a copy of `children`.
  void setChildren(const VectorOfASTNodes& children);
  bool getCopyNamespaces() const { return copyNamespaces_; }
  void setCopyNamespaces(bool value) { copyNamespaces_ = value; }
  bool getInheritNamespaces() const { return inheritNamespaces_; }
  void setInheritNamespaces(bool value) { inheritNamespaces_ = value; }

private:
  /// The first item of the expression, or null.
  RefCountPointer<const Item> copiedItem(DynamicContext* context) const;

  ASTNode* expr_;
  VectorOfASTNodes children_;
  bool copyNamespaces_;
  bool inheritNamespaces_;
};
