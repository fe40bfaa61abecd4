// Re-points the calls of one user-function definition to another, so that a
// copied definition is the one its copied callers reach.
#pragma once

#include <vantor/optimizer/ASTVisitor.hpp>

/// Walks a tree (changing nothing else): every call of `from` now calls
/// `to`, and a held definition that is `from` is replaced by `to` without
/// being walked. Neither definition is owned.
class UpdateInstance : public ASTVisitor {
public:
  UpdateInstance(const XQUserFunction* from, XQUserFunction* to);
  ~UpdateInstance() override;

  XQUserFunction* optimizeFunctionDef(XQUserFunction* function) override;
  ASTNode* optimizeUserFunction(XQUserFunctionInstance* item) override;
  /// A node whose kind has no visit is left as it is.
  ASTNode* optimizeUnknown(ASTNode* node) override;

private:
  const XQUserFunction* from_;
  XQUserFunction* to_;
};
