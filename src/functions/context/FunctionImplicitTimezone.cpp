// fn:implicit-timezone.
#include <vantor/functions/context/FunctionImplicitTimezone.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>

// Returns the implicit timezone of the dynamic context as a duration. Typing records that
// dependency, and evaluation reads the value straight from the context.
const XMLCh FunctionImplicitTimezone::name[] = u"implicit-timezone";
const char FunctionImplicitTimezone::signature[] = "() as xs:dayTimeDuration";

FunctionImplicitTimezone::FunctionImplicitTimezone(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionImplicitTimezone::~FunctionImplicitTimezone() = default;

ASTNode* FunctionImplicitTimezone::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  // The value belongs to the dynamic context, so the call must be marked as depending on it and
  // not be taken for a constant.
  staticAnalysis_.implicitTimezoneUsed(true);
  calculateSRCForArguments(context, false);
  return this;
}

Sequence FunctionImplicitTimezone::createSequence(DynamicContext* context, int) const {
  return Sequence(context->getImplicitTimezone(), context->getMemoryManager());
}
