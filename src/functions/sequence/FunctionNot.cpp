// fn:not.
#include <vantor/functions/sequence/FunctionNot.hpp>

#include <vantor/ast/XQEffectiveBooleanValue.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/BoolResult.hpp>

// Negates the effective boolean value of its argument. Static resolution wraps the argument in a
// node that computes that value, and boolResult relies on this wrapper when it asks the argument
// for its truth.
const XMLCh FunctionNot::name[] = u"not";
const char FunctionNot::signature[] = "($arg as item()*) as xs:boolean";

FunctionNot::FunctionNot(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionNot::~FunctionNot() = default;

ASTNode* FunctionNot::staticResolution(StaticContext* context) {
  XPath2MemoryManager* mm = getMemoryManager();
  ASTNode* ebv = new (mm) XQEffectiveBooleanValue(getArguments()[0], mm);
  ebv->setLocationInfo(this);
  // The wrapper has to be in place before the arguments are resolved, so that it is resolved
  // together with the expression inside it.
  getArguments()[0] = ebv;
  resolveArguments(context, false);
  return this;
}

BoolResult FunctionNot::boolResult(DynamicContext* context) const {
  // Every outcome other than True is turned into True.
  return getArguments()[0]->boolResult(context) == BoolResult::True ? BoolResult::False : BoolResult::True;
}

Result FunctionNot::createResult(DynamicContext* context, int) const {
  return Result(context->getItemFactory()->createBoolean(boolResult(context), context));
}
