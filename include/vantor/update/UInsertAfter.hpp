// insert node(s) S after T: the nodes become following siblings of T.
#pragma once

#include <vantor/update/UInsertExpression.hpp>

class UInsertAfter : public UInsertExpression {
public:
  static const Form form;

  UInsertAfter(ASTNode* source, ASTNode* target, XPath2MemoryManager* mm);
  ~UInsertAfter() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == UINSERT_AFTER; }
};
