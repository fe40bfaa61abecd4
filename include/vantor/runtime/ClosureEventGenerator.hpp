// The push-side twin of ClosureResult: an expression's events generated with
// the focus and variables of the moment the generator was made.
#pragma once

#include <vantor/events/ASTNodeEventGenerator.hpp>
#include <vantor/runtime/ClosureCapture.hpp>

#include <memory>

class DocumentCache;
class LocationInfo;
class VarStoreImpl;

/// Captures the context item, position, size and the values of the variables
/// `expression` uses; `generateEvents` installs them around the expression's
/// own `generateEvents` and restores the context's, also on error. While the
/// expression has work left, the closure hands back itself and runs that
/// work under the captured context too, unless the work left is itself a
/// closure: that one is handed back in this one's stead, so each level of a
/// chain of tail calls costs the trampoline one step and no stack.
class ClosureEventGenerator : public ASTNodeEventGenerator {
public:
  ClosureEventGenerator(const ASTNode* expression, DynamicContext* context, bool preserveNS, bool preserveType);
  /// The events of a function call at `call`: `body` generated in `scope`,
  /// the call's parameters, which must be the context's store now and which
  /// the generator owns from here. `documents` (may be null) is installed on
  /// each run, and the default template mode with `defaultMode`; each run
  /// checks the stack room left.
  ClosureEventGenerator(const ASTNode* body, DynamicContext* context, bool preserveNS, bool preserveType,
                        std::unique_ptr<VarStoreImpl> scope, DocumentCache* documents, const LocationInfo* call,
                        bool defaultMode);
  ~ClosureEventGenerator() override;

  /// Generates `expression`'s first events now, in the context as it is, and
  /// returns the rest of its work in a form that may run in any context:
  /// null when there is none, the rest itself when it is a closure, else a
  /// closure over it. For an expression in tail position of one that
  /// chooses it (a branch, the last member of a sequence): no closure is
  /// made for a branch that finishes at once or hands on a call.
  static Ptr generateTail(const ASTNode* expression, EventHandler* handler, DynamicContext* context, bool preserveNS,
                          bool preserveType);

  Ptr generateEvents(EventHandler* handler, DynamicContext* context) override;

private:
  ClosureCapture capture_;
  const LocationInfo* call_ = nullptr;
  bool started_ = false;
  Ptr pending_;
};
