// insert node(s) S as last into T, and the namespace-binding check that
// rename, replace and every insert share.
#pragma once

#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/update/UInsertExpression.hpp>

class UInsertAsLast : public UInsertExpression {
public:
  static const Form form;

  UInsertAsLast(ASTNode* source, ASTNode* target, XPath2MemoryManager* mm);
  ~UInsertAsLast() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == UINSERT_AS_LAST; }

  /// False when giving `node` (or an attribute of it) `name` implies a
  /// binding of the name's prefix that differs from the one in scope on
  /// `node`. A name in no namespace never conflicts; the default namespace
  /// answers a name without a prefix, however "no prefix" is held.
  static bool checkNamespaceBinding(const ATQNameOrDerived::Ptr& name, const Node::Ptr& node, DynamicContext* context,
                                    const LocationInfo* location);
};
