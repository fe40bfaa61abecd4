// insert node(s) S into T: the nodes become children of T.
#pragma once

#include <vantor/update/UInsertExpression.hpp>

class UInsertInto : public UInsertExpression {
public:
  static const Form form;

  UInsertInto(ASTNode* source, ASTNode* target, XPath2MemoryManager* mm);
  ~UInsertInto() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == UINSERT_INTO; }
};
