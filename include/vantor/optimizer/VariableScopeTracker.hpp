// The base of the walkers that follow one variable (or the context item)
// through a tree: where it is visible, and where a value meant to replace
// it could stand without changing what the value's own names mean.
#pragma once

#include <vantor/optimizer/ASTVisitor.hpp>

#include <xercesc/util/XercesDefs.hpp>

class FunctionSignature;
class StaticAnalysis;

/// Two flags describe the point the walk has reached: the tracked variable
/// is in scope (no binding of the same name is in force), and a value with
/// `valueAnalysis` would be safe here (no binding here captures one of its
/// variables, no focus change alters its context item). Each construct that
/// binds or changes the focus sets the flags for its inner parts and puts
/// them back afterwards, also when an error passes. Names compare as
/// strings, a null URI equal to the empty one.
class VariableScopeTracker : public ASTVisitor {
public:
  VariableScopeTracker();
  ~VariableScopeTracker() override;

  /// A node whose kind has no visit is left as it is, and not walked.
  ASTNode* optimizeUnknown(ASTNode* node) override;
  /// Only a definition with a body: its parameters bind, then the body is walked.
  XQUserFunction* optimizeFunctionDef(XQUserFunction* function) override;
  /// Every step after the first is walked under the focus of the one before.
  ASTNode* optimizeNav(XQNav* item) override;
  ASTNode* optimizeReturn(XQReturn* item) override;
  ASTNode* optimizeQuantified(XQQuantified* item) override;
  ASTNode* optimizeTypeswitch(XQTypeswitch* item) override;
  ASTNode* optimizePredicate(XQPredicate* item) override;
  /// The held definition as a definition; the body under the node's own parameters.
  ASTNode* optimizeInlineFunction(XQInlineFunction* item) override;
  /// The prepared conversion binds "#funcVar" to the coerced function.
  ASTNode* optimizeFunctionCoercion(XQFunctionCoercion* item) override;
  /// Each copy variable binds after its expression, for the later bindings and both clauses.
  ASTNode* optimizeUTransform(UTransform* item) override;
  /// The clause's bindings hold until the enclosing expression restores the flags.
  TupleNode* optimizeForTuple(ForTuple* clause) override;
  TupleNode* optimizeCountTuple(CountTuple* clause) override;

protected:
  /// Saves the two flags and puts them back when it goes.
  class Saved {
  public:
    explicit Saved(VariableScopeTracker& tracker)
      : tracker_(tracker), inScope_(tracker.inScope_), safe_(tracker.safe_) {}
    ~Saved() { restore(); }
    Saved(const Saved&) = delete;
    Saved& operator=(const Saved&) = delete;
    void restore() {
      tracker_.inScope_ = inScope_;
      tracker_.safe_ = safe_;
    }

  private:
    VariableScopeTracker& tracker_;
    bool inScope_;
    bool safe_;
  };

  /// A binding of (`uri`, `name`): unsafe when the value uses that
  /// variable; out of scope when it is the tracked one. A null name binds nothing.
  void bindingCheck(const XMLCh* uri, const XMLCh* name);
  /// A binding of every parameter of `signature` (which may be null).
  void bindParameters(const FunctionSignature* signature);
  /// A change of focus: unsafe when the value uses the focus; out of scope
  /// when the context item is what is tracked.
  void focusCheck();
  /// Whether a reference to (`uri`, `name`) is one to the tracked variable.
  bool isTracked(const XMLCh* uri, const XMLCh* name) const;

  const XMLCh* uri_ = nullptr;
  /// Null: the context item is tracked.
  const XMLCh* name_ = nullptr;
  /// Null: nothing is to be substituted, so nothing can be captured.
  const StaticAnalysis* valueAnalysis_ = nullptr;
  bool inScope_ = true;
  bool safe_ = true;
};
