// Calls of user functions and templates: the return check of external
// functions, argument conversion, the call's analysis, and evaluation in a
// fresh scope of lazily bound arguments.
#include <vantor/functions/XQUserFunctionInstance.hpp>

#include "CallStackGuard.hpp"

#include <vantor/ast/StaticType.hpp>
#include <vantor/ast/XQTreatAs.hpp>
#include <vantor/context/AutoDocumentCacheReset.hpp>
#include <vantor/context/AutoNodeSetOrderingReset.hpp>
#include <vantor/context/AutoRegexGroupStoreReset.hpp>
#include <vantor/context/AutoVariableStoreReset.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/impl/VarStoreImpl.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/runtime/ClosureEventGenerator.hpp>
#include <vantor/runtime/ClosureResult.hpp>
#include <vantor/runtime/ResultBufferImpl.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/schema/SequenceType.hpp>
#include <vantor/update/PendingUpdateList.hpp>

#include <xercesc/util/XMLString.hpp>

#include <memory>

namespace {

/// Runs `step`. An error raised in the text of a built-in module's function
/// (one of its calls relocates its own callee's) is the caller's: it takes
/// the call's position, in the user's query.
template <class Step>
auto atCaller(const XQUserFunction* function, const LocationInfo* call, Step&& step) -> decltype(step()) {
  // A function that is not delayed runs without the try block, so its errors keep the position
  // they were raised with.
  if (!function->isDelayed()) return step();
  try {
    return step();
  } catch (XQException& e) {
    // The file comparison tells the two kinds of error apart: one placed in the function's own
    // file moves to the call, while one placed elsewhere, such as in an argument written in the
    // user's query, keeps its more exact position. The bare rethrow keeps the exception's dynamic
    // type.
    if (XERCES_CPP_NAMESPACE::XMLString::equals(e.getQueryFile(), function->getFile())) e.setXQueryPosition(call);
    throw;
  }
}

/// A function other than a template runs in the default mode, also while
/// its lazy result is read; a template keeps the mode it was applied in.
class AutoDefaultMode {
public:
  // A null `saved_` covers two cases, a template that keeps its mode and a caller that had no mode
  // set. In both the mode is left alone here and there is nothing to restore.
  AutoDefaultMode(DynamicContext* context, bool keep)
    : context_(context), saved_(keep ? nullptr : context->getCurrentMode()) {
    if (saved_ != nullptr) context_->setCurrentMode(nullptr);
  }
  ~AutoDefaultMode() {
    if (saved_ != nullptr) context_->setCurrentMode(saved_);
  }
  // A copy would restore the saved mode a second time, at the end of its own lifetime.
  AutoDefaultMode(const AutoDefaultMode&) = delete;
  AutoDefaultMode& operator=(const AutoDefaultMode&) = delete;

private:
  DynamicContext* context_;
  const TemplateMode* saved_;
};

/// The settings a function body is evaluated under, from the call's
/// creation of its result to the end of that creation. The document cache
/// of an imported module's function stays owned by the module's context.
class BodyScope {
public:
  // A template is handed the regex groups that are already current, so it goes on seeing them; a
  // function gets null and cannot see its caller's groups. `scope` is only borrowed and has to
  // stay alive while the body runs under these settings.
  BodyScope(DynamicContext* context, const XQUserFunction* function, const VariableStore* scope)
    : groups_(context, function->isTemplate() ? context->getRegexGroupStore() : nullptr),
      mode_(context, function->isTemplate()),
      documents_(context, function->getModuleDocumentCache()),
      variables_(context, scope) {}

private:
  // The members are set up in this order and undone in reverse when the scope ends, also when an
  // exception passes through.
  AutoRegexGroupStoreReset groups_;
  AutoDefaultMode mode_;
  AutoDocumentCacheReset documents_;
  AutoVariableStoreReset variables_;
};

/// A built-in module function's lazy result, read long after the call
/// returned: its errors are still the caller's.
class CallerPlacedResult : public ResultImpl {
public:
  // The function and the call are borrowed pointers, so both must outlive the result; the body's
  // result is owned.
  CallerPlacedResult(const XQUserFunction* function, const LocationInfo* call, Result body)
    : ResultImpl(call), function_(function), call_(call), body_(std::move(body)) {}
  RefCountPointer<const Item> next(DynamicContext* context) override {
    return atCaller(function_, call_, [&] { return body_->next(context); });
  }
  void skip(unsigned int count, DynamicContext* context) override {
    atCaller(function_, call_, [&] { body_->skip(count, context); });
  }
  bool countRemaining(unsigned long long& count, DynamicContext* context) override {
    return atCaller(function_, call_, [&] { return body_->countRemaining(count, context); });
  }
  ResultImpl* copyRemaining(DynamicContext* context) override {
    return atCaller(function_, call_, [&] { return body_->copyRemaining(context); });
  }

private:
  const XQUserFunction* function_;
  const LocationInfo* call_;
  Result body_;
};

/// The push-side twin of `CallerPlacedResult`.
class CallerPlacedEvents : public EventGenerator {
public:
  CallerPlacedEvents(const XQUserFunction* function, const LocationInfo* call, const Ptr& body)
    : function_(function), call_(call), body_(body) {}
  Ptr generateEvents(EventHandler* handler, DynamicContext* context) override {
    // One step of the body yields the generator for the next step, which replaces `body_`. Null
    // means the body is finished; otherwise this wrapper returns itself, so that the next step
    // runs under `atCaller` too.
    body_ = atCaller(function_, call_, [&] { return body_->generateEvents(handler, context); });
    return body_.isNull() ? Ptr() : Ptr(this);
  }

private:
  const XQUserFunction* function_;
  const LocationInfo* call_;
  Ptr body_;
};

// A function without a body is an external one: the evaluation methods below send it to
// `getExternalFunction()` or to the generic event path.
bool hasBody(const XQUserFunction* function) {
  return function->getFunctionBody() != nullptr;
}

}  // namespace

// The return check is asked for only when the function is external and declares a return type. For
// a function with a body, no check is added at the call.
XQUserFunctionInstance::XQUserFunctionInstance(const XQUserFunction* function, const VectorOfASTNodes& args,
                                               XPath2MemoryManager* mm)
  : XQUserFunctionInstance(function, args, !hasBody(function) && function->getSignature()->getReturnType() != nullptr,
                           mm) {}

// The base class gets no signature text, because the function's parsed signature is set right
// below.
XQUserFunctionInstance::XQUserFunctionInstance(const XQUserFunction* function, const VectorOfASTNodes& args,
                                               bool addReturnCheck, XPath2MemoryManager* mm)
  : XQFunction(function->getName(), nullptr, args, mm), addReturnCheck_(addReturnCheck), function_(function) {
  setType(USER_FUNCTION);
  setFunctionURI(function->getURI());
  setSignature(function->getSignature());
}

XQUserFunctionInstance::~XQUserFunctionInstance() = default;

// Only the function and its signature are exchanged. The name, the URI, the arguments and the
// pending return check stay as the constructor left them.
void XQUserFunctionInstance::setFunction(const XQUserFunction* function) {
  function_ = function;
  setSignature(function->getSignature());
}

ASTNode* XQUserFunctionInstance::staticResolution(StaticContext* context) {
  checkSignatureInScope(context);
  if (addReturnCheck_) {
    // The flag is cleared before the check is resolved. The check has this call as its operand,
    // and coming back here with the flag still set would wrap the call again without end. The
    // arguments are left for that second pass.
    addReturnCheck_ = false;
    SequenceType* returnType = function_->getSignature()->getReturnType();
    XPath2MemoryManager* mm = getMemoryManager();
    XQTreatAs* check = new (mm) XQTreatAs(this, returnType, mm);
    // A failed check is reported at the declared return type, not at the call.
    check->setLocationInfo(returnType);
    return check->staticResolution(context);
  }
  const VectorOfArgumentSpecs* specs = function_->getSignature()->getArgSpecs();
  if (specs == nullptr) return this;
  VectorOfASTNodes& args = getArguments();
  // The body may read its arguments in order even when this call's own result needs none.
  AutoNodeSetOrderingReset ordered(context, StaticContext::NODES_ORDERED);
  for (std::size_t i = 0; i < args.size() && i < specs->size(); ++i) {
    // The conversion to the parameter's type may wrap the argument, and resolution may replace the
    // node again, so the final node is written back into the argument list.
    ASTNode* converted = (*specs)[i]->getType()->convertFunctionArg(args[i], context, false, args[i]);
    args[i] = converted->staticResolution(context);
  }
  return this;
}

void XQUserFunctionInstance::checkSignatureInScope(const StaticContext* context) const {
  // A function of another module was resolved under that module's schemas.
  const FunctionSignature* signature = function_->getSignature();
  if (const VectorOfArgumentSpecs* specs = signature->getArgSpecs()) {
    for (const ArgumentSpec* spec : *specs) {
      // A parameter may have no type, and then there is nothing to look up. The call is passed
      // along as the place to report.
      if (spec->getType() != nullptr) spec->getType()->checkDefinitionsInScope(context, this);
    }
  }
  if (signature->getReturnType() != nullptr) signature->getReturnType()->checkDefinitionsInScope(context, this);
}

ASTNode* XQUserFunctionInstance::staticTypingImpl(StaticContext*) {
  // Typing may run more than once on a node, so the results of an earlier run are dropped first.
  staticAnalysis_.clear();
  if (hasBody(function_)) {
    // A call depends on whatever its body depends on, so the body's analysis is the starting
    // point, and the arguments' analyses are added to it below.
    staticAnalysis_.copy(function_->getBodyStaticAnalysis());
  } else {
    // Nothing is known about what the host returns, so the type is any number of items, and
    // folding is forbidden to keep the call from being evaluated during compilation.
    staticAnalysis_.getStaticType() = StaticType(StaticType::ITEM_TYPE, 0, StaticType::UNLIMITED);
    staticAnalysis_.forceNoFolding(true);
    // The host computes the updates of an external function declared updating.
    if (function_->getBodyStaticAnalysis().isUpdating()) staticAnalysis_.updating(true);
  }
  for (const ASTNode* arg : getArguments()) {
    if (!arg->getStaticAnalysis().isUpdating()) {
      staticAnalysis_.add(arg->getStaticAnalysis());
      continue;
    }
    // Both branches refuse the updating argument with the same error code; only the wording
    // differs for templates.
    if (function_->isTemplate()) {
      VANTOR_RAISE(StaticErrorException, u"XQUserFunctionInstance::staticTyping",
                   u"It is a static error for the argument expression of a call template expression to be an "
                   u"updating expression [err:XUST0001]",
                   this);
    }
    VANTOR_RAISE(StaticErrorException, u"XQUserFunctionInstance::staticTyping",
                 u"It is a static error for the argument expression of a function call expression to be an updating "
                 u"expression [err:XUST0001]",
                 this);
  }
  return this;
}

void XQUserFunctionInstance::evaluateArguments(VarStoreImpl& scope, DynamicContext* context) const {
  const VectorOfArgumentSpecs* specs = function_->getSignature()->getArgSpecs();
  if (specs == nullptr) return;
  const VectorOfASTNodes& args = getArguments();
  for (std::size_t i = 0; i < args.size() && i < specs->size(); ++i) {
    const ArgumentSpec* spec = (*specs)[i];
    // An unused parameter is not bound and its argument gets no result, so an error in that
    // argument does not surface. With parameters `$a` and `$b` of which the body reads only `$b`,
    // just `args[1]` is turned into a result.
    if (!spec->isUsed()) continue;
    scope.setVar(spec->getURI(), spec->getName(), args[i]->createResult(context, 0), ResultBufferImpl::UNLIMITED_COUNT);
  }
}

// A global function sees the global variables and not those of its caller; any other function
// continues from the store that is current. Call this before `BodyScope` replaces the current
// store.
const VariableStore* XQUserFunctionInstance::parentStore(DynamicContext* context) const {
  return function_->isGlobal() ? context->getGlobalVariableStore() : context->getVariableStore();
}

VarStoreImpl* XQUserFunctionInstance::makeScope(DynamicContext* context) const {
  // The smart pointer frees the scope if creating an argument's result throws. After the release
  // the caller owns it.
  std::unique_ptr<VarStoreImpl> scope(new VarStoreImpl(context->getMemoryManager(), parentStore(context)));
  // In the caller's context: the arguments' results capture what they need now.
  evaluateArguments(*scope, context);
  return scope.release();
}

Result XQUserFunctionInstance::createResult(DynamicContext* context, int) const {
  context->testInterrupt();
  // An external function runs in the caller's context as it stands, without a new scope, the stack
  // check or the body settings.
  if (!hasBody(function_)) return function_->getExternalFunction()->execute(this, context);
  // Recursive calls in the query nest on the native stack, so the depth is checked before anything
  // is built for this call.
  CallStackGuard::check(this);
  // The scope must be made before `settings` exists: the arguments belong to the caller and need
  // its variables, mode and regex groups.
  std::unique_ptr<VarStoreImpl> scope(makeScope(context));
  BodyScope settings(context, function_, scope.get());
  // The closure takes over the scope, because the body may be read after this method has returned.
  // `settings` ends with this method, so the closure is also given the document cache and told
  // whether to use the default mode.
  Result body = ClosureResult::createForCall(function_->getFunctionBody(), context, std::move(scope),
                                             function_->getModuleDocumentCache(), this, !function_->isTemplate());
  if (!function_->isDelayed()) return body;
  return Result(new CallerPlacedResult(function_, this, std::move(body)));
}

EventGenerator::Ptr XQUserFunctionInstance::generateEvents(EventHandler* events, DynamicContext* context,
                                                           bool preserveNS, bool preserveType) const {
  // With a body, nothing is sent to `events` here; the events come when the returned generator is
  // run.
  if (!hasBody(function_)) return XQFunction::generateEvents(events, context, preserveNS, preserveType);
  context->testInterrupt();
  CallStackGuard::check(this);
  std::unique_ptr<VarStoreImpl> scope(makeScope(context));
  BodyScope settings(context, function_, scope.get());
  const EventGenerator::Ptr body(new ClosureEventGenerator(function_->getFunctionBody(), context, preserveNS,
                                                          preserveType, std::move(scope),
                                                          function_->getModuleDocumentCache(), this,
                                                          !function_->isTemplate()));
  if (!function_->isDelayed()) return body;
  return EventGenerator::Ptr(new CallerPlacedEvents(function_, this, body));
}

void XQUserFunctionInstance::generateEventsInPlace(EventHandler* events, DynamicContext* context, bool preserveNS,
                                                   bool preserveType) const {
  if (!hasBody(function_)) {
    // The generic driver runs this call to its end through the generators of the base class.
    EventGenerator::run(this, events, context, preserveNS, preserveType);
    return;
  }
  context->testInterrupt();
  CallStackGuard::check(this);
  // Without parameters the body looks its variables up where a scope of the call would pass them.
  const VectorOfArgumentSpecs* specs = function_->getSignature()->getArgSpecs();
  // Evaluation finishes inside this method, so the scope can be a local, and a call without
  // parameters needs none at all. With one parameter the body sees a new store whose parent is
  // `parentStore`; with zero it sees `parentStore` itself.
  std::unique_ptr<VarStoreImpl> scope(specs != nullptr && !specs->empty() ? makeScope(context) : nullptr);
  const VariableStore* store = scope != nullptr ? scope.get() : parentStore(context);
  BodyScope settings(context, function_, store);
  atCaller(function_, this,
           [&] { EventGenerator::run(function_->getFunctionBody(), events, context, preserveNS, preserveType); });
}

PendingUpdateList XQUserFunctionInstance::createUpdateList(DynamicContext* context) const {
  context->testInterrupt();
  if (!hasBody(function_)) return function_->getExternalFunction()->executeUpdate(this, context);
  CallStackGuard::check(this);
  std::unique_ptr<VarStoreImpl> scope(makeScope(context));
  BodyScope settings(context, function_, scope.get());
  // The update list is built completely before the return, so one `atCaller` covers the body and
  // the scope can end here.
  return atCaller(function_, this, [&] { return function_->getFunctionBody()->createUpdateList(context); });
}

Result XQUserFunctionInstance::getArgument(std::size_t index, DynamicContext* context) const {
  // The index counts from zero. With two required parameters and two arguments, 0 and 1 give a
  // result and 2 gives an empty `Result`. Each request creates a new result, so asking twice
  // evaluates the argument twice.
  if (index >= function_->getMinArgs() || index >= getArguments().size()) return Result();
  return getArguments()[index]->createResult(context, 0);
}
