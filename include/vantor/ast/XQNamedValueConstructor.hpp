// The base of the node constructors made of a name expression and a list of
// value parts: attributes and namespace nodes.
#pragma once

#include <vantor/ast/XQDOMConstructor.hpp>

/// Holds the name (or prefix) expression and its own copy of the parts
/// list, which it frees with the node. The name may be null until the
/// XSLT reader sets it.
class XQNamedValueConstructor : public XQDOMConstructor {
public:
  ~XQNamedValueConstructor() override;

  ASTNode* getName() const override { return name_; }
  VectorOfASTNodes* getChildren() const override { return children_; }
  void setName(ASTNode* name) override { name_ = name; }
  /// Replaces the parts with a copy of `parts`.
  void setChildren(const VectorOfASTNodes* parts);

protected:
  /// `parts` is copied; null means none (the XSLT reader adds them later).
  XQNamedValueConstructor(ASTNode* name, const VectorOfASTNodes* parts, XPath2MemoryManager* mm);

  /// The whole of the typing: the name's and every part's analysis added,
  /// `StaticErrorException` from `operation` with `nameReason` or
  /// `partReason` for an updating one, then exactly one node of `type`.
  void typeNameAndParts(const XMLCh* operation, const XMLCh* nameReason, const XMLCh* partReason,
                        const StaticType& type);

  ASTNode* name_;
  VectorOfASTNodes* children_;
};
