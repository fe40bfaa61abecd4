// vantor:time over the timer of the function library.
#include <vantor/functions/diagnostics/FunctionTime.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/FunctionTimeResult.hpp>
#include <vantor/functions/Timer.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/schema/SequenceType.hpp>
#include <vantor/update/PendingUpdateList.hpp>

// Passes its first argument through unchanged while a Timer labelled by the second measures the
// work. There are three ways to evaluate it: as a lazy result, as events, or as an update list.
// Each evaluates the label first, to build the timer before the value is touched.
const XMLCh FunctionTime::name[] = u"time";
const char FunctionTime::signature[] = "($value as item()*, $label as xs:string) as item()*";

FunctionTime::FunctionTime(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : VantorFunction(name, signature, args, mm) {}

FunctionTime::~FunctionTime() = default;

ASTNode* FunctionTime::staticResolution(StaticContext* context) {
  parseSignature(context);
  VectorOfASTNodes& args = getArguments();
  SequenceType* labelType = (*getSignature()->getArgSpecs())[1]->getType();
  // The value is resolved without conversion since item()* accepts anything; only the label is
  // converted to its declared type.
  args[0] = args[0]->staticResolution(context);
  args[1] = labelType->convertFunctionArg(args[1], context, false, this)->staticResolution(context);
  return this;
}

ASTNode* FunctionTime::staticTypingImpl(StaticContext*) {
  const StaticAnalysis& label = getArguments()[1]->getStaticAnalysis();
  // Only the label is barred from updating. The value may update, which createUpdateList serves.
  if (label.isUpdating()) {
    VANTOR_RAISE(StaticErrorException, u"FunctionTime::staticTyping",
                 u"It is a static error for an argument to a function to be an updating expression [err:XUST0001]",
                 this);
  }
  staticAnalysis_.clear();
  // The call takes on the value's analysis, type included, then adds what the label depends on.
  staticAnalysis_.copy(getArguments()[0]->getStaticAnalysis());
  staticAnalysis_.add(label);
  staticAnalysis_.forceNoFolding(true);
  return this;
}

Item::Ptr FunctionTime::label(DynamicContext* context) const {
  return getParamNumber(2, context)->next(context);
}

Result FunctionTime::createResult(DynamicContext* context, int flags) const {
  AutoDelete<Timer> timer(new Timer(label(context)->asString(context), context, this));
  Result value;
  {
    // The guard covers only the creation of the result; its scope ends before the result is
    // wrapped.
    const TimerGuard counted(*timer);
    value = getParamNumber(1, context, flags);
  }
  // Items are drawn after this method returns, so the timer must outlive it. Until release,
  // AutoDelete frees it if creating the value throws.
  return Result(new FunctionTimeResult(this, timer.release(), value));
}

EventGenerator::Ptr FunctionTime::generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                                 bool preserveType) const {
  // Here the value runs to completion inside the call, so a local timer spans it all.
  const Timer timer(label(context)->asString(context), context, this);
  EventGenerator::run(getArguments()[0], events, context, preserveNS, preserveType);
  return EventGenerator::Ptr();
}

PendingUpdateList FunctionTime::createUpdateList(DynamicContext* context) const {
  const Timer timer(label(context)->asString(context), context, this);
  return getArguments()[0]->createUpdateList(context);
}
