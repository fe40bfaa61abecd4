// Finds the user functions that a query can reach through calls: the roots
// are its global variables, its templates and its body.
#pragma once

#include <vantor/optimizer/ASTVisitor.hpp>

#include <set>

/// Records every function a walked call names. A function recorded for the
/// first time is also pending: its own body has not been walked yet.
/// Templates are walked at once, as roots. Nothing in the tree changes.
class FunctionReferenceFinder : public ASTVisitor {
public:
  typedef std::set<XQUserFunction*> Functions;

  FunctionReferenceFinder();
  ~FunctionReferenceFinder() override;

  /// Walks every module of an owned cache the same way first, then the
  /// initialisers of the global variables, the templates and the body.
  void optimize(XQQuery* query) override;
  using ASTVisitor::optimize;
  ASTNode* optimizeUserFunction(XQUserFunctionInstance* item) override;
  ASTNode* optimizeUnknown(ASTNode* node) override;

  /// Walks the bodies of the pending functions, and of those they reach,
  /// until none is pending.
  void drainPending();

  const Functions& getFound() const { return found_; }
  const Functions& getPending() const { return pending_; }

private:
  void record(XQUserFunction* function);

  Functions found_;
  Functions pending_;
};
