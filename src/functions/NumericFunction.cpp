// The base of the numeric built-in functions.
#include <vantor/functions/NumericFunction.hpp>

#include <vantor/ast/StaticType.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/AnyAtomicType.hpp>

namespace {

// Gives the numeric functions their shared argument handling and result type. Typing rejects a
// first argument that can be neither numeric nor empty, and getNumericParam checks the actual item
// at run time, because typing lets doubtful cases through. Both report with the same message text.
const XMLCh nonNumeric[] = u"Non-numeric argument in numeric function [err:XPTY0004]";

}  // namespace

NumericFunction::NumericFunction(const XMLCh* name, const char* signature, const VectorOfASTNodes& args,
                                 XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

NumericFunction::~NumericFunction() = default;

ASTNode* NumericFunction::staticResolution(StaticContext* context) {
  resolveArguments(context, true);
  return this;
}

ASTNode* NumericFunction::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clear();
  calculateSRCForArguments(context, false);
  if (!getArguments().empty()) {
    const StaticType& first = getArguments().front()->getStaticAnalysis().getStaticType();
    // A required string raises here, while an optional one passes, because the empty sequence is
    // allowed.
    if (!first.containsType(StaticType::NUMERIC_TYPE) && first.getMin() > 0)
      VANTOR_RAISE(FunctionException, u"NumericFunction::staticTyping", nonNumeric, this);
  }
  staticAnalysis_.getStaticType() = StaticType(StaticType::NUMERIC_TYPE, 0, 1);
  return this;
}

// Pulls only the first item; an empty argument gives a null pointer, which callers have to test
// for.
Numeric::Ptr NumericFunction::getNumericParam(std::size_t number, DynamicContext* context, int flags) const {
  Result argument = getParamNumber(number, context, flags);
  const Item::Ptr item = argument->next(context);
  if (item.isNull()) return Numeric::Ptr();
  if (!item->isAtomicValue() || !static_cast<const AnyAtomicType*>(item.get())->isNumericValue())
    VANTOR_RAISE(FunctionException, u"NumericFunction::getParamNumber", nonNumeric, this);
  return Numeric::Ptr(static_cast<const Numeric*>(item.get()));
}
