// The parts of an expression tree, for tests that check what two trees share.
#include "support/TreeParts.hpp"

#include <vantor/ast/XQApplyTemplates.hpp>
#include <vantor/ast/XQCallTemplate.hpp>
#include <vantor/ast/XQTypeswitch.hpp>
#include <vantor/fulltext/FTSelection.hpp>
#include <vantor/optimizer/ASTVisitor.hpp>

namespace vt {
namespace {

// Collects the addresses of a tree's parts by riding on the optimizer's visitor. The overrides for
// nodes, clauses and selections record what they are given, then hand on to the base class for the
// traversal. Typeswitch cases and template arguments are recorded from the expression that holds
// them. One set of untyped pointers takes them all, so a part reached twice counts once.
class Parts : public ASTVisitor {
public:
  ASTNode* optimizeNode(ASTNode* node) override {
    if (node == nullptr) return node;
    parts.insert(node);
    return ASTVisitor::optimizeNode(node);
  }
  using ASTVisitor::optimize;
  TupleNode* optimizeTupleNode(TupleNode* clause) override {
    parts.insert(clause);
    return ASTVisitor::optimizeTupleNode(clause);
  }
  FTSelection* optimizeFTSelection(FTSelection* selection) override {
    parts.insert(selection);
    return ASTVisitor::optimizeFTSelection(selection);
  }
  ASTNode* optimizeTypeswitch(XQTypeswitch* item) override {
    for (const XQTypeswitch::Case* c : item->getCases()) parts.insert(c);
    parts.insert(item->getDefaultCase());
    return ASTVisitor::optimizeTypeswitch(item);
  }
  ASTNode* optimizeApplyTemplates(XQApplyTemplates* item) override {
    insertArguments(item->getArguments());
    return ASTVisitor::optimizeApplyTemplates(item);
  }
  ASTNode* optimizeCallTemplate(XQCallTemplate* item) override {
    insertArguments(item->getArguments());
    return ASTVisitor::optimizeCallTemplate(item);
  }
  // Returns the node untouched, so the walk goes no deeper from here.
  ASTNode* optimizeUnknown(ASTNode* node) override { return node; }
  void insertArguments(const VectorOfTemplateArguments* arguments) {
    if (arguments == nullptr) return;
    for (const XQTemplateArgument* argument : *arguments) parts.insert(argument);
  }

  std::set<const void*> parts;
};

}  // namespace

std::set<const void*> treeParts(ASTNode* tree) {
  Parts walk;
  walk.optimize(tree);
  // Clauses, selections and typeswitch cases are inserted without a null test; a null left in the
  // set would look like a part two trees share.
  walk.parts.erase(nullptr);
  return walk.parts;
}

}  // namespace vt
