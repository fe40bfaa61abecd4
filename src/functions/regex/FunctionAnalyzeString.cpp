// vantor:analyze-string.
#include <vantor/functions/regex/FunctionAnalyzeString.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/ClosureResult.hpp>

#include <xercesc/util/XMLUni.hpp>

// Cuts the input into pieces by a pattern and calls a function on them, so the result is whatever
// those calls return. createResult only sets up a FunctionAnalyzeStringResult inside a closure.
// That object supplies its base class with the input, pattern and flags, and its getMatchResult
// makes the call for one piece. Static typing derives the result type from the return type of the
// action.
XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionAnalyzeString::name[] = u"analyze-string";
const char FunctionAnalyzeString::signature[] =
    "($input as xs:string?, $pattern as xs:string, $action as function(xs:string, xs:boolean) as item()*, "
    "$flags as xs:string) as item()*";

FunctionAnalyzeString::FunctionAnalyzeString(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : VantorFunction(name, signature, args, mm) {}

FunctionAnalyzeString::~FunctionAnalyzeString() = default;

ASTNode* FunctionAnalyzeString::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  staticAnalysis_.setProperties(0);
  calculateSRCForArguments(context, false);
  // Without a static context the result type stays as clearExceptType left it.
  if (context == nullptr) return this;
  const StaticType& action = getArguments()[2]->getStaticAnalysis().getStaticType();
  StaticType& type = staticAnalysis_.getStaticType();
  if (action.containsType(StaticType::FUNCTION_TYPE) && action.getReturnType() != nullptr) {
    type = *action.getReturnType();
    // The number of pieces is unknown and may be zero, so the return type is multiplied by 0 to
    // unlimited: an action that returns exactly one xs:integer makes the whole call return any
    // number of them.
    type.multiply(0, StaticType::UNLIMITED);
  } else {
    // Nothing is known about what the action returns, so the widest type is used.
    type = StaticType(StaticType::ITEM_TYPE, 0, StaticType::UNLIMITED);
  }
  return this;
}

Result FunctionAnalyzeString::createResult(DynamicContext* context, int) const {
  // The arguments are not read here but later, through the get methods of the result object, which
  // is why it is wrapped together with the context.
  return ClosureResult::create(getStaticAnalysis(), context, new FunctionAnalyzeStringResult(this));
}

FunctionAnalyzeStringResult::FunctionAnalyzeStringResult(const FunctionAnalyzeString* call)
  : AnalyzeStringResult(call), call_(call) {}

FunctionAnalyzeStringResult::~FunctionAnalyzeStringResult() = default;

const XMLCh* FunctionAnalyzeStringResult::argumentText(std::size_t number, DynamicContext* context) const {
  const Item::Ptr item = call_->getParamNumber(number, context)->next(context);
  if (item.isNull()) return XMLUni::fgZeroLenString;
  // The item that owns the text is released when this method returns, so the text is placed in the
  // memory manager's pool and the pooled pointer is returned.
  return context->getMemoryManager()->getPooledString(item->asString(context));
}

const XMLCh* FunctionAnalyzeStringResult::getInput(DynamicContext* context) {
  return argumentText(1, context);
}

const XMLCh* FunctionAnalyzeStringResult::getPattern(DynamicContext* context) {
  return argumentText(2, context);
}

const XMLCh* FunctionAnalyzeStringResult::getFlags(DynamicContext* context) {
  // The flags may be left out of the call, and a fourth argument must not be read then.
  return call_->getNumArgs() > 3 ? argumentText(4, context) : XMLUni::fgZeroLenString;
}

Result FunctionAnalyzeStringResult::getMatchResult(const XMLCh* substring, std::size_t, std::size_t, bool isMatch,
                                                   DynamicContext* context) {
  // The action is fetched for the first piece and kept for the later ones, so its argument is
  // evaluated once per result object, and not at all if there is no piece.
  if (action_.isNull()) {
    // The conversion to the function type guarantees one function item.
    const Item::Ptr item = call_->getParamNumber(3, context)->next(context);
    action_ = static_cast<const FunctionRef*>(item.get());
  }
  ItemFactory* factory = context->getItemFactory();
  VectorOfResults args(VantorAllocator<Result>(context->getMemoryManager()));
  // The order has to follow the action's signature, text first and match flag second. For the
  // input a1 and a pattern for one digit, the calls receive a with false and then 1 with true.
  args.push_back(Result(factory->createString(substring, context)));
  args.push_back(Result(factory->createBoolean(isMatch, context)));
  return action_->execute(args, context, this);
}
