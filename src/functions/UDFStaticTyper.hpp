// The walk that types, before an expression is typed, the user functions it
// calls, so that each call can copy its callee's analysis.
#pragma once

#include <vantor/optimizer/ASTVisitor.hpp>

class StaticContext;
class StaticTyper;

/// Changes nothing in the tree: its only effect is `staticTypingOnce` on
/// the callees of the module being compiled. Lives on its caller's stack
/// for one walk.
class UDFStaticTyper : private ASTVisitor {
public:
  /// Neither is owned; the typer's state is what `staticTypingOnce` uses.
  UDFStaticTyper(StaticContext* context, StaticTyper* typer);
  ~UDFStaticTyper() override;

  /// Walks `expression` once.
  void run(ASTNode* expression);

private:
  ASTNode* optimizeUserFunction(XQUserFunctionInstance* item) override;
  /// Not entered: the typing pass types an inline function's definition
  /// when it reaches the node.
  ASTNode* optimizeInlineFunction(XQInlineFunction* item) override;
  ASTNode* optimizeFunctionRef(XQFunctionRef* item) override;
  /// A kind the walk cannot enter is passed by: the typing pass that
  /// follows refuses it anyway.
  ASTNode* optimizeUnknown(ASTNode* node) override;
  /// Template calls may reach any template rule or named template.
  ASTNode* optimizeApplyTemplates(XQApplyTemplates* item) override;
  ASTNode* optimizeCallTemplate(XQCallTemplate* item) override;
  bool isOfModuleBeingCompiled(const XQUserFunctionInstance* item) const;
  void typeTemplates();

  StaticContext* context_;
  StaticTyper* typer_;
};
