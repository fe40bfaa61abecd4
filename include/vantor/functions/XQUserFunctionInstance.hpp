// The call node of a user-defined function or template: argument
// conversion, lazy binding of the used parameters, and the hand-over to a
// host implementation for an external function.
#pragma once

#include <vantor/functions/ExternalFunction.hpp>
#include <vantor/functions/XQFunction.hpp>

#include <cstddef>

class VarStoreImpl;
class VariableStore;
class XQUserFunction;

/// Calls `getFunction()`, which outlives the call and is not owned; its
/// signature is shared. For an external function the call is also the
/// host's view of the arguments. Arguments are bound lazily: each used
/// parameter's argument is computed at most once, on its first read, and an
/// unused parameter's argument never.
class XQUserFunctionInstance : public XQFunction, public ExternalFunction::Arguments {
public:
  /// Checks the declared return type of an external function at the next resolution.
  XQUserFunctionInstance(const XQUserFunction* function, const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  /// The copier's form, which passes on the flag of the call it copies.
  XQUserFunctionInstance(const XQUserFunction* function, const VectorOfASTNodes& args, bool addReturnCheck,
                         XPath2MemoryManager* mm);
  ~XQUserFunctionInstance() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == USER_FUNCTION; }

  /// Wraps an external call in its return-type check once, otherwise
  /// converts each argument to its parameter's type.
  ASTNode* staticResolution(StaticContext* context) override;
  /// The callee's analysis (any items for an external function) plus the
  /// arguments'; an updating argument raises XUST0001 at the call.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;
  /// The call's events pushed into `events` before it returns: the body
  /// runs in place under the call's scope, with no closure to hand back,
  /// for a caller that would run the closure at once in this context.
  void generateEventsInPlace(EventHandler* events, DynamicContext* context, bool preserveNS, bool preserveType) const;
  PendingUpdateList createUpdateList(DynamicContext* context) const override;

  /// Argument `index` (from 0), evaluated afresh; empty at or past the arity.
  Result getArgument(std::size_t index, DynamicContext* context) const override;
  /// Binds the argument of every used parameter in `scope`, unevaluated.
  void evaluateArguments(VarStoreImpl& scope, DynamicContext* context) const;

  const XQUserFunction* getFunction() const { return function_; }
  /// Makes the call refer to `function` and share its signature (a copied
  /// definition standing in for the one the call was made for).
  void setFunction(const XQUserFunction* function);
  bool getAddReturnCheck() const { return addReturnCheck_; }

private:
  /// XQST0036 when the caller's schemas lack a type or declaration of the signature.
  void checkSignatureInScope(const StaticContext* context) const;
  /// The store a scope of the call sits on: the global variables, or the caller's.
  const VariableStore* parentStore(DynamicContext* context) const;
  /// The body's scope over `parentStore`, with the arguments bound.
  VarStoreImpl* makeScope(DynamicContext* context) const;

  bool addReturnCheck_;
  const XQUserFunction* function_;
};
