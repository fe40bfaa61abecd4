// insert node(s) S as first into T: the nodes become the first children of T.
#pragma once

#include <vantor/update/UInsertExpression.hpp>

class UInsertAsFirst : public UInsertExpression {
public:
  static const Form form;

  UInsertAsFirst(ASTNode* source, ASTNode* target, XPath2MemoryManager* mm);
  ~UInsertAsFirst() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == UINSERT_AS_FIRST; }
};
