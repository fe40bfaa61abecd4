// A string value built from parts, as in an attribute value template.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

/// One xs:string: the items of each part joined by single spaces, the parts
/// run together. The part list lives in the node.
class XQSimpleContent : public ASTNodeImpl {
public:
  /// A copy of `parts`; null gives no parts.
  XQSimpleContent(const VectorOfASTNodes* parts, XPath2MemoryManager* mm);
  ~XQSimpleContent() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == SIMPLE_CONTENT; }

  /// Atomizes every part.
  ASTNode* staticResolution(StaticContext* context) override;
  /// XUST0001 for an updating part.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;

  VectorOfASTNodes& getChildren() { return children_; }
  const VectorOfASTNodes& getChildren() const { return children_; }

private:
  VectorOfASTNodes children_;
};
