// fn:position and fn:last.
#include <vantor/functions/context/FocusFunctions.hpp>

#include <vantor/ast/StaticType.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/utils/MAPM.hpp>

#include <cstddef>

namespace {

/// Where the static typer knows that no context item can exist, the focus
/// is known to be absent: say so before anything runs.
void requireFocus(const StaticContext* context, const XMLCh* operation, const LocationInfo* location) {
  // Without a static context there is no type to judge by, and the check is left to evaluation. If
  // an item is at all possible, nothing is raised either.
  if (context == nullptr || context->getContextItemType().containsType(StaticType::ITEM_TYPE)) return;
  VANTOR_RAISE(DynamicErrorException, operation,
               u"It is an error for the context item to be undefined when using it [err:XPDY0002]", location);
}

// The cast picks a signed integer type that the `MAPM` constructor takes; positions and sizes are
// far below its limit.
Item::Ptr focusNumber(std::size_t value, DynamicContext* context) {
  return context->getItemFactory()->createInteger(MAPM(static_cast<long long>(value)), context);
}

}  // namespace

const XMLCh FunctionPosition::name[] = u"position";
const char FunctionPosition::signature[] = "() as xs:integer";

FunctionPosition::FunctionPosition(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionPosition::~FunctionPosition() = default;

ASTNode* FunctionPosition::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  // Only the position is recorded as used, which lets the analysis tell this call from one that
  // needs the size of the whole context sequence.
  staticAnalysis_.contextPositionUsed(true);
  calculateSRCForArguments(context, false);
  requireFocus(context, u"FunctionPosition::staticTyping", this);
  return this;
}

Result FunctionPosition::createResult(DynamicContext* context, int) const {
  // The static check catches only a focus known to be absent, so the context item is tested again
  // here. Without an item the position has no meaning.
  if (context->getContextItem().isNull()) {
    VANTOR_RAISE(DynamicErrorException, u"FunctionPosition::createResult",
                 u"Undefined context item in fn:position [err:XPDY0002]", this);
  }
  // Positions count from one: for the third of five items this gives 3, where `fn:last` gives 5.
  return Result(focusNumber(context->getContextPosition(), context));
}

const XMLCh FunctionLast::name[] = u"last";
const char FunctionLast::signature[] = "() as xs:integer";

FunctionLast::FunctionLast(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionLast::~FunctionLast() = default;

ASTNode* FunctionLast::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  // The size is a stronger demand than the position, since the length of the context sequence has
  // to be known before its end is reached.
  staticAnalysis_.contextSizeUsed(true);
  calculateSRCForArguments(context, false);
  requireFocus(context, u"FunctionLast::staticTyping", this);
  return this;
}

Sequence FunctionLast::createSequence(DynamicContext* context, int) const {
  // The context item stands for the whole focus, so its absence is an error here even though only
  // the size is read.
  if (context->getContextItem().isNull()) {
    VANTOR_RAISE(DynamicErrorException, u"FunctionLast::createSequence",
                 u"Undefined context item in fn:last [err:XPDY0002]", this);
  }
  return Sequence(focusNumber(context->getContextSize(), context), context->getMemoryManager());
}
