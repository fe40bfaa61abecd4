// fn:abs.
#include <vantor/functions/numeric/FunctionAbs.hpp>

// Returns the absolute value of the argument, computed by the numeric item itself. createResult
// takes the value through getNumericParam and answers with an empty Result when that gives null.
const XMLCh FunctionAbs::name[] = u"abs";
const char FunctionAbs::signature[] = "($arg as xs:anyAtomicType?) as xs:anyAtomicType?";

FunctionAbs::FunctionAbs(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : NumericFunction(name, signature, args, mm) {}

FunctionAbs::~FunctionAbs() = default;

Result FunctionAbs::createResult(DynamicContext* context, int) const {
  const Numeric::Ptr value = getNumericParam(1, context);
  if (value.isNull()) return Result();
  return Result(value->abs(context));
}
