// fn:trace.
#include <vantor/functions/diagnostics/FunctionTrace.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/MessageListener.hpp>

// Returns its first argument unchanged and reports it, with a label, to the context's message
// listener if there is one. The static type and properties are those of the value, but folding is
// off because it would lose the trace at run time.
const XMLCh FunctionTrace::name[] = u"trace";
const char FunctionTrace::signature[] = "($value as item()*, $label as xs:string) as item()*";

FunctionTrace::FunctionTrace(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionTrace::~FunctionTrace() = default;

ASTNode* FunctionTrace::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  calculateSRCForArguments(context, false);
  const StaticAnalysis& value = getArguments()[0]->getStaticAnalysis();
  staticAnalysis_.getStaticType() = value.getStaticType();
  staticAnalysis_.setProperties(value.getProperties());
  staticAnalysis_.forceNoFolding(true);
  return this;
}

Sequence FunctionTrace::createSequence(DynamicContext* context, int) const {
  // The value is read in full because it is used twice, by the listener and as the result.
  const Sequence value = getParamNumber(1, context)->toSequence(context);
  MessageListener* listener = context->getMessageListener();
  if (listener != nullptr) {
    // Without a listener the label is never evaluated, so errors in it do not appear.
    const Item::Ptr label = getParamNumber(2, context)->next(context);
    listener->trace(label->asString(context), value, this, context);
  }
  return value;
}
