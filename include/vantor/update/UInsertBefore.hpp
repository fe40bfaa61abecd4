// insert node(s) S before T: the nodes become preceding siblings of T.
#pragma once

#include <vantor/update/UInsertExpression.hpp>

class UInsertBefore : public UInsertExpression {
public:
  static const Form form;

  UInsertBefore(ASTNode* source, ASTNode* target, XPath2MemoryManager* mm);
  ~UInsertBefore() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == UINSERT_BEFORE; }
};
