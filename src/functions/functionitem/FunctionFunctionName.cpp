// fn:function-name.
#include <vantor/functions/functionitem/FunctionFunctionName.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/FunctionRef.hpp>

// Evaluates its single argument and returns the name that the function item reports for itself.
const XMLCh FunctionFunctionName::name[] = u"function-name";
const char FunctionFunctionName::signature[] = "($function as function(*)) as xs:QName?";

FunctionFunctionName::FunctionFunctionName(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionFunctionName::~FunctionFunctionName() = default;

Sequence FunctionFunctionName::createSequence(DynamicContext* context, int) const {
  const Item::Ptr item = getParamNumber(1, context)->next(context);
  // The unchecked cast relies on the signature, which demands one function item; the result type
  // xs:QName? leaves room for functions without a name.
  return Sequence(static_cast<const FunctionRef*>(item.get())->getName(context), context->getMemoryManager());
}
