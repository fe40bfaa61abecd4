// vantor:drop.
#include <vantor/functions/sequence/FunctionDrop.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/Numeric.hpp>
#include <vantor/utils/MAPM.hpp>

#include <climits>

const XMLCh FunctionDrop::name[] = u"drop";
const char FunctionDrop::signature[] = "($target as item()*, $count as xs:double) as item()*";

FunctionDrop::FunctionDrop(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : SequencePartFunction(name, signature, args, mm) {}

FunctionDrop::~FunctionDrop() = default;

Result FunctionDrop::createResult(DynamicContext* context, int) const {
  const Numeric::Ptr count(static_cast<const Numeric*>(getParamNumber(2, context)->next(context).get()));
  const Numeric::State state = count->getState();
  if (state == Numeric::INF) return Result();
  Result rest = getParamNumber(1, context);
  if (state != Numeric::NUM) return rest;
  // Skipping goes in steps the iterators count in; after each full step one
  // pull tells whether anything is left, so a huge count over a short
  // sequence ends with the sequence.
  const MAPM step(static_cast<long long>(UINT_MAX));
  MAPM remaining = count->asMAPM().floor();
  while (remaining.sign() > 0) {
    if (remaining <= step) {
      rest->skip(static_cast<unsigned int>(remaining.toDouble()), context);
      break;
    }
    rest->skip(UINT_MAX, context);
    if (rest->next(context).isNull()) break;
    remaining -= step + 1;
  }
  return rest;
}
