// Value comparisons: operand preparation, typing, evaluation, and the
// ordering rules that lt and gt share.
#include <vantor/operators/ComparisonOperator.hpp>

#include "OperatorSupport.hpp"

#include <vantor/ast/XQAtomize.hpp>
#include <vantor/ast/XQPromoteUntyped.hpp>
#include <vantor/ast/XQSequence.hpp>
#include <vantor/ast/XQTreatAs.hpp>
#include <vantor/context/Collation.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/ATDateOrDerived.hpp>
#include <vantor/items/ATDateTimeOrDerived.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/items/ATTimeOrDerived.hpp>
#include <vantor/items/Numeric.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

using OperatorSupport::as;
using OperatorSupport::firstAtom;
using OperatorSupport::is;

namespace {

// No location is given, as the helpers have no node at hand; boolResult() runs the comparison
// inside locateErrors() with the operator.
[[noreturn]] void notComparable(const XMLCh* operation, const XMLCh* reason) {
  VANTOR_RAISE(XPath2ErrorException, operation, reason, nullptr);
}

// The sign of `comparison` that counts as "before".
bool before(int comparison, bool greater) {
  // Equal values compare as 0 and are "before" in neither direction. A comparison of 1 is true for
  // gt and false for lt.
  return greater ? comparison > 0 : comparison < 0;
}

// `atom2` must be of the same primitive type as `atom1` (any of `also` too).
void requireType(const AnyAtomicType::Ptr& atom2, AnyAtomicType::AtomicObjectType type, const XMLCh* operation,
                 const XMLCh* reason, AnyAtomicType::AtomicObjectType also = AnyAtomicType::AtomicObjectType(-1)) {
  // Returning from here means the kind was accepted, which the casts after the calls in ordered()
  // depend on.
  if (!is(atom2, type) && !is(atom2, also)) notComparable(operation, reason);
}

const XMLCh notString[] = u"An attempt to compare a string type to a non string type has occurred [err:XPTY0004]";
const XMLCh notDuration[] = u"An attempt to compare a duration type to a non duration type has occurred [err:XPTY0004]";

}  // namespace

ComparisonOperator::ComparisonOperator(const XMLCh* name, const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQOperator(name, args, mm) {}

ComparisonOperator::~ComparisonOperator() = default;

ASTNode* ComparisonOperator::resolveOperator(StaticContext* context) {
  // The wrappers nest from the inside out: atomize, check for at most one item, then promote
  // untyped values. Unlike arithmetic, promotion is to string, so untyped 10 and 9 compare as
  // text, where "10" comes before "9" in codepoint order. The check applies in XPath 1.0
  // compatibility mode as well.
  resolveOperands(context, [&](ASTNode* operand) {
    ASTNode* checked = wrapAtOperator<XQTreatAs>(wrapAtOperator<XQAtomize>(operand),
                                                 OperatorSupport::optionalItem(context->getMemoryManager(), this));
    return wrapAtOperator<XQPromoteUntyped>(checked, XERCES_CPP_NAMESPACE::SchemaSymbols::fgURI_SCHEMAFORSCHEMA,
                                            XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_STRING);
  });
  return this;
}

ASTNode* ComparisonOperator::staticTypingImpl(StaticContext* context) {
  // Operand analyses are accumulated below, so results of an earlier typing must be removed first.
  staticAnalysis_.clear();
  bool mayBeEmpty = false;
  for (const ASTNode* operand : _args) {
    const StaticAnalysis& analysis = operand->getStaticAnalysis();
    staticAnalysis_.add(analysis);
    // An operand that is always empty makes the whole comparison empty, so an empty sequence takes
    // the operator's place and the caller has to use the returned node. Without a context there is
    // no memory manager to build it from, and the operator stays.
    if (context != nullptr && analysis.getStaticType().getMax() == 0) {
      XPath2MemoryManager* mm = context->getMemoryManager();
      XQSequence* empty = new (mm) XQSequence(mm);
      empty->setLocationInfo(this);
      return empty->staticTypingImpl(context);
    }
    // One operand that may be empty is enough to make the result optional.
    mayBeEmpty = mayBeEmpty || analysis.getStaticType().getMin() == 0;
    checkNotUpdating(operand, u"ComparisonOperator::staticTyping");
    // A value without a timezone is compared using the implicit one, so the result depends on the
    // dynamic context and must be marked so.
    if (operand->isDateOrTimeAndHasNoTimezone(context)) staticAnalysis_.implicitTimezoneUsed(true);
  }
  // The lower bound of 0 matches the Null that boolResult() gives for an empty operand.
  staticAnalysis_.getStaticType() = StaticType(StaticType::BOOLEAN_TYPE, mayBeEmpty ? 0 : 1, 1);
  return this;
}

Result ComparisonOperator::createResult(DynamicContext* context, int) const {
  return boolResultAsResult(context);
}

BoolResult ComparisonOperator::boolResult(DynamicContext* context) const {
  return OperatorSupport::locateErrors(this, [&] {
    const AnyAtomicType::Ptr atom1 = firstAtom(_args[0], context);
    // An empty first operand settles the result, so the second is not evaluated and cannot raise
    // an error.
    if (atom1.isNull()) return BoolResult::Null;
    const AnyAtomicType::Ptr atom2 = firstAtom(_args[1], context);
    if (atom2.isNull()) return BoolResult::Null;
    // The conversion gives the three returns one type, which the deduced return type of the lambda
    // requires.
    return BoolResult(execute(atom1, atom2, context));
  });
}

// True when both atoms are numeric and at least one is NaN. The kind tests come first because the
// casts to Numeric are valid only after them; for other kinds the answer is false. Neither atom
// may be null.
bool ComparisonOperator::isNaNPair(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2) {
  return atom1->isNumericValue() && atom2->isNumericValue() &&
         (as<Numeric>(atom1)->isNaN() || as<Numeric>(atom2)->isNaN());
}

// Chooses the comparison by the kind of atom1 and then requires atom2 to fit it, raising XPTY0004
// otherwise. Both atoms must be non-null, which boolResult() ensures before it calls execute().
// The greater flag selects the direction and the wording of the errors.
bool ComparisonOperator::ordered(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2, Collation* collation,
                                 DynamicContext* context, const LocationInfo* location, bool greater) {
  const XMLCh* operation = greater ? u"GreaterThan::greater_than" : u"LessThan::less_than";
  // Numbers are handled before the primitive kinds because they span several of them: a decimal
  // may be compared with a double, which a test for equal kinds would refuse.
  if (atom1->isNumericValue()) {
    if (!atom2->isNumericValue())
      notComparable(operation,
                    u"An attempt to compare a numeric type to a non numeric type has occurred [err:XPTY0004]");
    const Numeric::Ptr number2 = as<Numeric>(atom2);
    // The direction is asked for directly, since the sign of a comparison cannot express that NaN
    // is neither less, equal nor greater.
    return greater ? as<Numeric>(atom1)->greaterThan(number2, context) : as<Numeric>(atom1)->lessThan(number2, context);
  }
  const AnyAtomicType::AtomicObjectType type = atom1->getPrimitiveTypeIndex();
  if (type == AnyAtomicType::AOT_STRING || type == AnyAtomicType::AOT_ANY_URI) {
    // Strings and URIs compare with each other in either order, hence the second accepted kind.
    requireType(atom2, AnyAtomicType::AOT_STRING, operation, notString, AnyAtomicType::AOT_ANY_URI);
    // The default collation is looked up only if the caller gave none, and only for text; the
    // other kinds do not use one.
    if (collation == nullptr) collation = context->getDefaultCollation(location);
    return before(collation->compare(atom1->asString(context), atom2->asString(context)), greater);
  }
  if (type == AnyAtomicType::AOT_BOOLEAN) {
    requireType(atom2, type, operation,
                u"An attempt to compare a boolean type to a non boolean type has occurred [err:XPTY0004]");
    return before(as<ATBooleanOrDerived>(atom1)->compare(as<ATBooleanOrDerived>(atom2), context), greater);
  }
  if (type == AnyAtomicType::AOT_DATE) {
    // Date, time and dateTime are separate kinds here, so a date against a dateTime is an error,
    // not a conversion.
    requireType(atom2, type, operation,
                u"An attempt to compare a date type to a non date type has occurred [err:XPTY0004]");
    return before(as<ATDateOrDerived>(atom1)->compare(as<ATDateOrDerived>(atom2), context), greater);
  }
  if (type == AnyAtomicType::AOT_TIME) {
    requireType(atom2, type, operation,
                u"An attempt to compare a time type to a non time type has occurred [err:XPTY0004]");
    return before(as<ATTimeOrDerived>(atom1)->compare(as<ATTimeOrDerived>(atom2), context), greater);
  }
  if (type == AnyAtomicType::AOT_DATE_TIME) {
    requireType(atom2, type, operation,
                u"An attempt to compare a dateTime type to a non dateTime type has occurred [err:XPTY0004]");
    return before(as<ATDateTimeOrDerived>(atom1)->compare(as<ATDateTimeOrDerived>(atom2), context), greater);
  }
  // Each duration kind compares with itself only; xs:duration has no order.
  if (type == AnyAtomicType::AOT_DAY_TIME_DURATION || type == AnyAtomicType::AOT_YEAR_MONTH_DURATION) {
    // Passing the kind of atom1 rather than both duration kinds also rejects a dayTimeDuration
    // against a yearMonthDuration, with the same message.
    requireType(atom2, type, operation, notDuration);
    return before(as<ATDurationOrDerived>(atom1)->compare(as<ATDurationOrDerived>(atom2), context), greater);
  }
  // Kinds without an order, such as xs:duration, end up here even if both atoms share the kind. As
  // the helper does not return, no result is needed after it.
  notComparable(operation, greater ? u"Unexpected data type in operator 'gt' [err:XPTY0004]"
                                   : u"Unexpected data type in operator 'lt' [err:XPTY0004]");
}
