// A string value built from parts, as in an attribute value template.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

/// One xs:string: the items of each part joined by single spaces, the parts
/// run together. The part list lives in the node.
///
/// The separated form is a stylesheet's simple content: its two children are
/// the content and the separator. Zero-length text nodes of the content are
/// dropped and adjacent ones merged, then everything is atomized and the
/// values joined with the separator's string.
class XQSimpleContent : public ASTNodeImpl {
public:
  /// A copy of `parts`; null gives no parts.
  XQSimpleContent(const VectorOfASTNodes* parts, XPath2MemoryManager* mm);
  /// The separated form.
  XQSimpleContent(ASTNode* content, ASTNode* separator, XPath2MemoryManager* mm);
  ~XQSimpleContent() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == SIMPLE_CONTENT; }

  /// Atomizes every part.
  ASTNode* staticResolution(StaticContext* context) override;
  /// XUST0001 for an updating part.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;

  VectorOfASTNodes& getChildren() { return children_; }
  const VectorOfASTNodes& getChildren() const { return children_; }
  bool isSeparated() const { return separated_; }

private:
  Result separatedResult(DynamicContext* context) const;

  VectorOfASTNodes children_;
  bool separated_ = false;
};
