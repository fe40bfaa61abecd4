// General comparisons: existential semantics over a streamed first operand
// and a cached second one, the conversions of untyped values, and XPath 1.0
// compatibility.
#include <vantor/operators/GeneralComp.hpp>

#include <vantor/ast/XQAtomize.hpp>
#include <vantor/context/AutoNodeSetOrderingReset.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/operators/Equals.hpp>
#include <vantor/operators/GreaterThan.hpp>
#include <vantor/operators/GreaterThanEqual.hpp>
#include <vantor/operators/LessThan.hpp>
#include <vantor/operators/LessThanEqual.hpp>
#include <vantor/operators/NotEquals.hpp>
#include <vantor/runtime/Sequence.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

namespace {

AnyAtomicType::Ptr atomic(const Item::Ptr& item) {
  return AnyAtomicType::Ptr(static_cast<const AnyAtomicType*>(item.get()));
}

bool isUntyped(const AnyAtomicType::Ptr& value) {
  return value->getPrimitiveTypeIndex() == AnyAtomicType::AOT_UNTYPED_ATOMIC;
}

AnyAtomicType::Ptr castToPrimitive(const AnyAtomicType::Ptr& value, AnyAtomicType::AtomicObjectType type,
                                   const XMLCh* typeName, const DynamicContext* context) {
  return value->castAs(type, XERCES_CPP_NAMESPACE::SchemaSymbols::fgURI_SCHEMAFORSCHEMA, typeName, context);
}

AnyAtomicType::Ptr toDouble(const AnyAtomicType::Ptr& value, const DynamicContext* context) {
  return castToPrimitive(value, AnyAtomicType::AOT_DOUBLE, XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_DOUBLE, context);
}

// The type of `model` itself, derived types included, except that any string (an xs:NCName say) takes
// the untyped value as xs:string.
AnyAtomicType::Ptr toTypeOf(const AnyAtomicType::Ptr& value, const AnyAtomicType::Ptr& model,
                            const DynamicContext* context) {
  if (model->getPrimitiveTypeIndex() == AnyAtomicType::AOT_STRING)
    return castToPrimitive(value, AnyAtomicType::AOT_STRING, XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_STRING, context);
  return value->castAs(model->getPrimitiveTypeIndex(), model->getTypeURI(), model->getTypeName(), context);
}

}  // namespace

const XMLCh GeneralComp::name[] = u"GeneralComparison";

GeneralComp::GeneralComp(ComparisonOperation operation, const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : GeneralComp(operation, args, nullptr, false, mm) {}

GeneralComp::GeneralComp(ComparisonOperation operation, const VectorOfASTNodes& args, Collation* collation,
                         bool xpath1compat, XPath2MemoryManager* mm)
  : XQOperator(name, args, mm), operation_(operation), collation_(collation), xpath1compat_(xpath1compat) {}

GeneralComp::~GeneralComp() = default;

ASTNode* GeneralComp::resolveOperator(StaticContext* context) {
  xpath1compat_ = context->getXPath1CompatibilityMode();
  AutoNodeSetOrderingReset unordered(context, StaticContext::NODES_UNORDERED);
  resolveOperands(context, [this](ASTNode* operand) { return wrapAtOperator<XQAtomize>(operand); });
  collation_ = context->getDefaultCollation(this);
  return this;
}

ASTNode* GeneralComp::staticTypingImpl(StaticContext* context) {
  addOperandAnalyses(context, u"GeneralComp::staticTyping", /*markImplicitTimezone=*/true);
  staticAnalysis_.getStaticType() = StaticType(StaticType::BOOLEAN_TYPE);
  return this;
}

Result GeneralComp::createResult(DynamicContext* context, int) const {
  return boolResultAsResult(context);
}

BoolResult GeneralComp::boolResult(DynamicContext* context) const {
  Result first = _args[0]->createResult(context, 0);
  const Item::Ptr head = first->next(context);
  // An empty first operand spares the second, which may be costly.
  if (head.isNull()) return BoolResult::False;
  Result second = _args[1]->createResult(context, 0);

  // What has been read of the second operand, for the rest of the first.
  Sequence seen(context->getMemoryManager());
  while (const Item::Ptr item = second->next(context)) {
    if (compare(operation_, atomic(head), atomic(item), collation_, context, xpath1compat_, this))
      return BoolResult::True;
    seen.addItem(item);
  }
  while (const Item::Ptr item = first->next(context)) {
    for (const Item::Ptr& other : seen) {
      if (compare(operation_, atomic(item), atomic(other), collation_, context, xpath1compat_, this))
        return BoolResult::True;
    }
  }
  return BoolResult::False;
}

bool GeneralComp::compare(ComparisonOperation operation, AnyAtomicType::Ptr first, AnyAtomicType::Ptr second,
                          Collation* collation, DynamicContext* context, bool xpath1compat,
                          const LocationInfo* location) {
  if (isUntyped(first)) {
    if (second->isNumericValue()) {
      first = toDouble(first, context);
    } else if (isUntyped(second)) {
      first =
          castToPrimitive(first, AnyAtomicType::AOT_STRING, XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_STRING, context);
    } else {
      first = toTypeOf(first, second, context);
    }
  }
  // `first` is typed by now, so two untyped values meet as strings.
  if (isUntyped(second))
    second = first->isNumericValue() ? toDouble(second, context) : toTypeOf(second, first, context);
  if (xpath1compat && (first->isNumericValue() || second->isNumericValue())) {
    first = toDouble(first, context);
    second = toDouble(second, context);
  }
  switch (operation) {
    case EQUAL:
      return Equals::equals(first, second, collation, context, location);
    case NOT_EQUAL:
      return NotEquals::not_equals(first, second, collation, context, location);
    case LESS_THAN:
      return LessThan::less_than(first, second, collation, context, location);
    case LESS_THAN_EQUAL:
      return LessThanEqual::less_than_equal(first, second, collation, context, location);
    case GREATER_THAN:
      return GreaterThan::greater_than(first, second, collation, context, location);
    case GREATER_THAN_EQUAL:
      return GreaterThanEqual::greater_than_equal(first, second, collation, context, location);
  }
  VANTOR_UNREACHABLE(u"GeneralComp::compare of an unknown operation");
}
