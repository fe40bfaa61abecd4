// Replaces the in-scope references to a variable by copies of a value, or
// measures in a dry run what that would do.
#pragma once

#include <vantor/optimizer/VariableScopeTracker.hpp>

#include <cstddef>

class DynamicContext;
class LetTuple;

/// A reference is replaced only where the value is safe (none of its
/// variables rebound, its focus unchanged); elsewhere it stays and the
/// substitution is not a success. Given the let clause that binds the
/// variable, the walk starts where that clause brings the variable into
/// scope, and, when asked to, unlinks the clause. Function inlining uses
/// it without a clause (direct mode). The walker is reusable: each run sets
/// its per-walk state again.
class InlineVar : public VariableScopeTracker {
public:
  /// Copies of the value are made in `context` (not owned).
  explicit InlineVar(DynamicContext* context);
  ~InlineVar() override;

  /// The variable to replace; the value is neither owned nor changed, and
  /// its analysis decides what may capture it.
  void setVariable(const XMLCh* uri, const XMLCh* name, const ASTNode* value);
  /// The clause that binds the variable (null in direct mode) and whether a
  /// substitution run unlinks it.
  void setLetTuple(LetTuple* clause, bool removeLet);

  /// Walks `tree`; returns what takes its place. A dry run changes nothing
  /// and first clears what it reports.
  ASTNode* run(ASTNode* tree, bool dryRun);

  /// After a dry run: an in-scope reference was found where the value is safe.
  bool getFound() const { return found_; }
  /// Every in-scope reference met could be replaced.
  bool getSuccess() const { return success_; }
  /// How many nodes the replacements add (the value's size less one, each).
  std::ptrdiff_t getSizeDelta() const { return sizeDelta_; }

  ASTNode* optimizeVariable(XQVariable* item) override;
  TupleNode* optimizeLetTuple(LetTuple* clause) override;

private:
  LetTuple* letTuple_ = nullptr;
  bool removeLet_ = false;
  bool dryRun_ = false;
  const ASTNode* value_ = nullptr;
  DynamicContext* context_;
  bool success_ = true;
  bool found_ = false;
  std::ptrdiff_t sizeDelta_ = 0;
};
