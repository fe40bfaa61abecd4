// The effective boolean value: its static check and its rules over the first two items.
#include <vantor/ast/XQEffectiveBooleanValue.hpp>

#include <vantor/context/AutoNodeSetOrderingReset.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/Numeric.hpp>

namespace {

// Shared by the static check and the run-time rules, so both report the same text.
const XMLCh noValue[] = u"Effective Boolean Value cannot be extracted from this type [err:FORG0006]";

[[noreturn]] void noBooleanValue(const LocationInfo* location) {
  VANTOR_RAISE(XPath2TypeMatchException, u"EffectiveBooleanValueResult::nextOrTail", noValue, location);
}

}  // namespace

XQEffectiveBooleanValue::XQEffectiveBooleanValue(ASTNode* expr, XPath2MemoryManager* mm)
  : ASTNodeImpl(EBV, mm), expr_(expr) {}

XQEffectiveBooleanValue::~XQEffectiveBooleanValue() = default;

ASTNode* XQEffectiveBooleanValue::staticResolution(StaticContext* context) {
  // Only whether a node comes first matters, not which node, so the operand needs no sorting. This
  // must be in force before the operand is resolved, because XQDocumentOrder reads the ordering at
  // that moment.
  AutoNodeSetOrderingReset ordering(context, StaticContext::NODES_UNORDERED);
  expr_ = expr_->staticResolution(context);
  return this;
}

ASTNode* XQEffectiveBooleanValue::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  const StaticAnalysis& operand = expr_->getStaticAnalysis();
  staticAnalysis_.add(operand);
  // Set after the operand's analysis is merged, so that the result is a boolean whatever the
  // operand's type.
  staticAnalysis_.getStaticType() = StaticType(StaticType::BOOLEAN_TYPE);
  if (operand.isUpdating())
    VANTOR_RAISE(StaticErrorException, u"XQEffectiveBooleanValue::staticTyping",
                 u"It is a static error to take the effective boolean value of an updating expression [err:XUST0001]",
                 this);
  const StaticType& type = operand.getStaticType();
  // Two certain items have a value only when the first may be a node.
  if (type.getMin() >= 2 && !type.containsType(StaticType::NODE_TYPE))
    VANTOR_RAISE(XPath2TypeMatchException, u"XQEffectiveBooleanValue::staticTyping", noValue, this);
  return this;
}

Result XQEffectiveBooleanValue::createResult(DynamicContext* context, int) const {
  return Result(Item::Ptr(context->getItemFactory()->createBoolean(boolResult(context), context)));
}

// Pulls at most two items. A leading node settles the value at once and the second item is never
// requested, so an error further along the operand does not surface.
BoolResult XQEffectiveBooleanValue::boolResult(DynamicContext* context) const {
  Result result = expr_->createResult(context, 0);
  const Item::Ptr first = result->next(context);
  if (first.isNull() || first->isNode()) return BoolResult(first.notNull());
  return BoolResult(get(first, result->next(context), context, this));
}

// The second item is null when the sequence has just one. An empty sequence gives false, (node, 1)
// gives true, and (1, 2) is an error.
bool XQEffectiveBooleanValue::get(const Item::Ptr& first, const Item::Ptr& second, DynamicContext* context,
                                  const LocationInfo* location) {
  if (first.isNull()) return false;
  if (first->isNode()) return true;
  // The node test has to come first, since a leading node is true whatever follows it. Past this
  // line the item is a lone atomic value, which the cast below relies on.
  if (second.notNull() || !first->isAtomicValue()) noBooleanValue(location);
  const AnyAtomicType* value = static_cast<const AnyAtomicType*>(first.get());
  switch (value->getPrimitiveTypeIndex()) {
    case AnyAtomicType::AOT_BOOLEAN:
      return static_cast<const ATBooleanOrDerived*>(value)->isTrue();
    case AnyAtomicType::AOT_STRING:
    case AnyAtomicType::AOT_ANY_URI:
    case AnyAtomicType::AOT_UNTYPED_ATOMIC:
      // Only the length counts: "" is false, while "false" and "0" are true.
      return *value->asString(context) != 0;
    case AnyAtomicType::AOT_DECIMAL:
    case AnyAtomicType::AOT_DOUBLE:
    case AnyAtomicType::AOT_FLOAT: {
      const Numeric* number = static_cast<const Numeric*>(value);
      // Zero and NaN are false; every other number, negative ones included, is true.
      return !number->isZero() && !number->isNaN();
    }
    // These types have no boolean value. They are listed rather than left to a default, so the
    // statement after the switch is reached only by an index that is not named here.
    case AnyAtomicType::AOT_ANY_SIMPLE_TYPE:
    case AnyAtomicType::AOT_BASE64_BINARY:
    case AnyAtomicType::AOT_DATE:
    case AnyAtomicType::AOT_DATE_TIME:
    case AnyAtomicType::AOT_DAY_TIME_DURATION:
    case AnyAtomicType::AOT_DURATION:
    case AnyAtomicType::AOT_G_DAY:
    case AnyAtomicType::AOT_G_MONTH:
    case AnyAtomicType::AOT_G_MONTH_DAY:
    case AnyAtomicType::AOT_G_YEAR:
    case AnyAtomicType::AOT_G_YEAR_MONTH:
    case AnyAtomicType::AOT_HEX_BINARY:
    case AnyAtomicType::AOT_NOTATION:
    case AnyAtomicType::AOT_QNAME:
    case AnyAtomicType::AOT_TIME:
    case AnyAtomicType::AOT_YEAR_MONTH_DURATION:
      noBooleanValue(location);
  }
  VANTOR_UNREACHABLE(u"XQEffectiveBooleanValue::get of an unknown primitive type");
}
