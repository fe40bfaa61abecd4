// Gives an expression tree back to its memory manager, children first,
// while the query that held it lives on.
#pragma once

#include <vantor/optimizer/ASTVisitor.hpp>

#include <unordered_set>

/// Frees every node the walk reaches with what it owns (its analysis, the
/// lists its destructor gives back and, in the kind's visit here, what it
/// holds by pointer), children before their owner; never
/// what trees share (strings, sequence types, node tests, collations, the
/// definitions that calls and variable references point to). A node of a
/// kind without a visit is left to the arena, as is anything nested deeper
/// than the walk accepts. Meeting a node that this releaser has already
/// freed raises an internal error before the node is touched.
class ASTReleaser : public ASTVisitor {
public:
  ASTReleaser();
  ~ASTReleaser() override;

  /// Frees `node` and its subtree and returns null; a node left to the arena
  /// (see above) is returned as it is. A null node gives null.
  ASTNode* release(ASTNode* node);

  using ASTVisitor::optimize;
  /// Accepts null; every node it frees gives null to its parent's slot.
  ASTNode* optimizeNode(ASTNode* node) override;
  ASTNode* optimizeUnknown(ASTNode* node) override;
  ASTNode* optimizeTooDeep(ASTNode* node) override;
  /// A node released already is no link: it must not be read.
  bool isChainLink(const ASTNode* node) const override;
  /// Also gives back the call's parsed signature, which the call owns.
  ASTNode* optimizeFunction(XQFunction* item) override;
  /// A clause chain is given back whole, each clause with its expressions.
  TupleNode* optimizeTupleNode(TupleNode* clause) override;
  /// Accepts null; gives back the selection's argument selections and
  /// expressions, then the selection with its analysis. A selection of a
  /// type outside the list is left to the arena.
  FTSelection* optimizeFTSelection(FTSelection* selection) override;
  /// Also gives back the cases, which the typeswitch owns.
  ASTNode* optimizeTypeswitch(XQTypeswitch* item) override;
  /// A definition reached here (the one an inline function owns) is freed.
  XQUserFunction* optimizeFunctionDef(XQUserFunction* function) override;
  /// Also gives back the definition and the signature it owns.
  ASTNode* optimizeInlineFunction(XQInlineFunction* item) override;
  /// The copy bindings and their list go with the transform.
  ASTNode* optimizeUTransform(UTransform* item) override;
  /// Also gives back the argument list.
  ASTNode* optimizeFunctionDeref(XQFunctionDeref* item) override;
  ASTNode* optimizePartialApply(XQPartialApply* item) override;
  /// Also give back the template arguments and their list.
  ASTNode* optimizeCallTemplate(XQCallTemplate* item) override;
  ASTNode* optimizeApplyTemplates(XQApplyTemplates* item) override;
  /// Also gives back the bound variable's analysis.
  ASTNode* optimizeMap(XQMap* item) override;

private:
  std::unordered_set<const void*> released_;
};
