// Doubles and floats: the lexical reader, the special-value tables and the
// alignment of operands of other kinds, for both classes at once.
#include <vantor/items/impl/ATFloatingImpl.hpp>

#include "items/impl/NumericUtils.hpp"
#include "items/impl/ValueUtils.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/impl/ATDoubleOrDerivedImpl.hpp>
#include <vantor/items/impl/ATFloatOrDerivedImpl.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <string>

// Holds a floating value as a MAPM number plus a state, since the number alone cannot express NaN,
// the infinities or negative zero. Text passes through the scan and readText, and limit then
// checks the pair; a value built from a number skips the scan. Arithmetic first brings both
// operands to one kind, computes on FloatOperand objects and lets finishFloat build the result.
// The special values are made from their texts through the item factory, ordinary ones from a
// number. The explicit instantiations at the end produce the double and the float class from these
// bodies.
XERCES_CPP_NAMESPACE_USE

#define FLOATING_TEMPLATE template <class Interface, class Self, AnyAtomicTypeEnums::AtomicObjectType Kind>
#define FLOATING ATFloatingImpl<Interface, Self, Kind>

namespace {

// One scan over mantissa and exponent; the kept characters go to `kept`.
bool scanFloatingText(const XMLCh* begin, const XMLCh* end, std::string& kept, bool& negative) {
  // sign and digit describe the part being scanned, mantissa or exponent, and start afresh at the
  // e; point and inExponent stay set for the rest of the text.
  bool inExponent = false;
  bool sign = false;
  bool digit = false;
  bool point = false;
  for (const XMLCh* p = begin; p < end; ++p) {
    const XMLCh c = *p;
    if (c >= u'0' && c <= u'9') {
      digit = true;
    } else if ((c == u'+' || c == u'-') && !sign && !digit) {
      sign = true;
      // Only a minus in the mantissa makes the value negative: -2e3 sets the flag, 2e-3 does not.
      if (c == u'-' && !inExponent) negative = true;
    } else if (c == u'.' && !point && !inExponent) {
      point = true;
    } else if ((c == u'e' || c == u'E') && !inExponent && digit) {
      inExponent = true;
      // The exponent may carry its own sign and needs its own digit, so both flags are cleared
      // here.
      sign = false;
      digit = false;
    } else {
      return false;
    }
    kept.push_back(static_cast<char>(c));
  }
  // digit speaks for the last part scanned: "5." passes, while "1e", "." and an empty range fail.
  return digit;
}

}  // namespace

FLOATING_TEMPLATE
MAPM FLOATING::readText(const XMLCh* value, Numeric::State& state) {
  // NaN is the starting answer, so null, the text NaN and unreadable text all end in this state.
  // No error is raised here; a caller that must reject bad text has to tell it from a real NaN
  // itself.
  state = Numeric::NaN;
  if (value == nullptr) return MAPM();
  const XMLCh* begin = value;
  const XMLCh* end = value + XMLString::stringLen(value);
  while (begin < end && isXMLWhitespace(*begin)) ++begin;
  while (end > begin && isXMLWhitespace(end[-1])) --end;

  std::string kept;
  bool negative = false;
  if (scanFloatingText(begin, end, kept, negative)) {
    // The state follows the written minus and not the number's sign, so "-0" becomes NEG_NUM with
    // a zero number, which is how negative zero is held.
    state = negative ? Numeric::NEG_NUM : Numeric::NUM;
    return MAPM(kept.c_str());
  }
  // The infinities only as the whole text: " INF" is not one.
  if (XMLString::equals(value, Numeric::NegINF_string))
    state = Numeric::NEG_INF;
  else if (XMLString::equals(value, Numeric::INF_string))
    state = Numeric::INF;
  return MAPM();
}

// Kind is a template constant, so each class has one fixed range check. Number and state must both
// be set before the call, because the check takes the two together.
FLOATING_TEMPLATE
void FLOATING::limit(Numeric::State& state, MAPM& value) {
  if (Kind == AnyAtomicTypeEnums::AOT_DOUBLE)
    Numeric::checkDoubleLimits(state, value);
  else
    Numeric::checkFloatLimits(state, value);
}

// The state comes from the number's sign, and zero has none: a zero passed here becomes NUM, never
// negative zero. That value has to come through the text constructor, as negZero arranges.
FLOATING_TEMPLATE
FLOATING::ATFloatingImpl(const XMLCh* typeURI, const XMLCh* typeName, const MAPM& value)
  : value_(value), typeName_(typeName), typeURI_(typeURI), state_(value.sign() < 0 ? Numeric::NEG_NUM : Numeric::NUM) {
  limit(state_, value_);
}

FLOATING_TEMPLATE
FLOATING::ATFloatingImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value)
  : typeName_(typeName), typeURI_(typeURI), state_(Numeric::NaN) {
  // readText fills state_ as well as returning the number, so it must run before limit looks at
  // the pair.
  value_ = readText(value, state_);
  limit(state_, value_);
}

FLOATING_TEMPLATE
FLOATING::~ATFloatingImpl() = default;

FLOATING_TEMPLATE
const XMLCh* FLOATING::getPrimitiveTypeName() const {
  return Kind == AnyAtomicTypeEnums::AOT_DOUBLE ? SchemaSymbols::fgDT_DOUBLE : SchemaSymbols::fgDT_FLOAT;
}

FLOATING_TEMPLATE
const XMLCh* FLOATING::asString(const DynamicContext* context) const {
  return this->asDoubleString(Self::g_nSignificantDigits, context);
}

// Answers with the value itself for its own kind and with a cast for float to double. Anything
// else gives an empty pointer, including double to float, so callers must test the result.
FLOATING_TEMPLATE
AnyAtomicType::Ptr FLOATING::promoteTypeIfApplicable(AtomicObjectType typeIndex, const DynamicContext* context) const {
  if (typeIndex == Kind) return AnyAtomicType::Ptr(this);
  if (Kind == AnyAtomicTypeEnums::AOT_FLOAT && typeIndex == AnyAtomicTypeEnums::AOT_DOUBLE)
    return this->castAs(typeIndex, context);
  return AnyAtomicType::Ptr();
}

namespace {

// A float meeting a double computes as a double; any other operand of
// another kind is cast to the value's own kind.
template <class Value>
Numeric::Ptr binaryOperation(const Value& x, NumericOperation op, const Numeric::Ptr& y,
                             const DynamicContext* context) {
  const AnyAtomicTypeEnums::AtomicObjectType kind = x.getPrimitiveTypeIndex();
  const AnyAtomicTypeEnums::AtomicObjectType otherKind = y->getPrimitiveTypeIndex();
  // This is the only branch that computes. The two below cast one operand and hand the pair to
  // applyOperation, keeping x on the left because subtract, divide and mod depend on the order.
  if (otherKind == kind) return finishFloat(x, floatBinary(op, FloatOperand(x), FloatOperand(*y)), y, context);
  // Two doubles have already returned above, so x is a float here and it is x that gets widened.
  if (otherKind == AnyAtomicTypeEnums::AOT_DOUBLE)
    return applyOperation(op, asNumeric(x.castAs(otherKind, context)), y, context);
  return applyOperation(op, Numeric::Ptr(&x), asNumeric(y->castAs(kind, context)), context);
}

// There is no second operand, so finishFloat gets an empty pointer in its place.
template <class Value>
Numeric::Ptr unaryFunction(const Value& x, FloatFunction f, const DynamicContext* context) {
  return finishFloat(x, floatFunction(f, FloatOperand(x)), Numeric::Ptr(), context);
}

}  // namespace

FLOATING_TEMPLATE
Numeric::Ptr FLOATING::add(const Numeric::Ptr& other, const DynamicContext* context) const {
  return binaryOperation(*this, NumericOperation::Add, other, context);
}

FLOATING_TEMPLATE
Numeric::Ptr FLOATING::subtract(const Numeric::Ptr& other, const DynamicContext* context) const {
  return binaryOperation(*this, NumericOperation::Subtract, other, context);
}

FLOATING_TEMPLATE
Numeric::Ptr FLOATING::multiply(const Numeric::Ptr& other, const DynamicContext* context) const {
  return binaryOperation(*this, NumericOperation::Multiply, other, context);
}

FLOATING_TEMPLATE
Numeric::Ptr FLOATING::divide(const Numeric::Ptr& other, const DynamicContext* context) const {
  return binaryOperation(*this, NumericOperation::Divide, other, context);
}

FLOATING_TEMPLATE
Numeric::Ptr FLOATING::mod(const Numeric::Ptr& other, const DynamicContext* context) const {
  return binaryOperation(*this, NumericOperation::Mod, other, context);
}

// Aligns the kinds by the same rule as binaryOperation but calls floatPower directly. A float base
// with a double exponent is cast and the power taken on the double.
FLOATING_TEMPLATE
Numeric::Ptr FLOATING::power(const Numeric::Ptr& other, const DynamicContext* context) const {
  const AtomicObjectType otherKind = other->getPrimitiveTypeIndex();
  if (otherKind == Kind)
    return finishFloat(*this, floatPower(FloatOperand(*this), FloatOperand(*other)), other, context);
  if (otherKind == AnyAtomicTypeEnums::AOT_DOUBLE)
    return asNumeric(this->castAs(otherKind, context))->power(other, context);
  // The cast exponent has this value's kind, so the repeated call takes the first branch and the
  // recursion ends after one step.
  return power(asNumeric(other->castAs(Kind, context)), context);
}

FLOATING_TEMPLATE
Numeric::Ptr FLOATING::floor(const DynamicContext* context) const {
  // A float's floor of −0 is a new xs:float −0, a double's the value itself.
  if (Kind == AnyAtomicTypeEnums::AOT_FLOAT && state_ == Numeric::NEG_NUM && value_.sign() == 0)
    return negZero(context);
  return unaryFunction(*this, FloatFunction::Floor, context);
}

// Each use below defines one argument-less method that passes its FloatFunction to unaryFunction.
// floor stays outside the list because of its negative zero case.
#define FLOATING_FUNCTION(name, function)                            \
  FLOATING_TEMPLATE                                                  \
  Numeric::Ptr FLOATING::name(const DynamicContext* context) const { \
    return unaryFunction(*this, FloatFunction::function, context);   \
  }

FLOATING_FUNCTION(ceiling, Ceiling)
FLOATING_FUNCTION(round, Round)
FLOATING_FUNCTION(invert, Invert)
FLOATING_FUNCTION(abs, Abs)
FLOATING_FUNCTION(sqrt, Sqrt)
FLOATING_FUNCTION(sin, Sin)
FLOATING_FUNCTION(cos, Cos)
FLOATING_FUNCTION(tan, Tan)
FLOATING_FUNCTION(asin, Asin)
FLOATING_FUNCTION(acos, Acos)
FLOATING_FUNCTION(atan, Atan)
FLOATING_FUNCTION(log, Log)
FLOATING_FUNCTION(exp, Exp)
#undef FLOATING_FUNCTION

FLOATING_TEMPLATE
Numeric::Ptr FLOATING::roundHalfToEven(const Numeric::Ptr& precision, const DynamicContext* context) const {
  // The precision is cast to this value's own kind, so an integer precision reaches the rounding
  // as the same sort of operand as the value.
  const Numeric::Ptr p = asNumeric(precision->castAs(Kind, context));
  return finishFloat(*this, floatRoundHalfToEven(FloatOperand(*this), FloatOperand(*p)), Numeric::Ptr(), context);
}

// The state has to be tested too: readText leaves an empty MAPM beside NaN and the infinities, and
// its sign would also be 0. Both zeros count.
FLOATING_TEMPLATE
bool FLOATING::isZero() const {
  return (state_ == Numeric::NEG_NUM || state_ == Numeric::NUM) && value_.sign() == 0;
}

// Goes by the state alone, so negative zero is negative; NaN is neither negative nor positive.
FLOATING_TEMPLATE
bool FLOATING::isNegative() const {
  return state_ == Numeric::NEG_INF || state_ == Numeric::NEG_NUM;
}

// Positive zero has state NUM and therefore counts as positive; use isZero to tell it apart.
FLOATING_TEMPLATE
bool FLOATING::isPositive() const {
  return state_ == Numeric::NUM || state_ == Numeric::INF;
}

FLOATING_TEMPLATE
bool FLOATING::isNaN() const {
  return state_ == Numeric::NaN;
}

FLOATING_TEMPLATE
bool FLOATING::isInfinite() const {
  return state_ == Numeric::INF || state_ == Numeric::NEG_INF;
}

// Special values travel as text because the number constructor derives only NUM or NEG_NUM from
// its argument. The text constructor can set every state.
FLOATING_TEMPLATE
Numeric::Ptr FLOATING::fixed(const XMLCh* text, const DynamicContext* context) const {
  ItemFactory* factory = context->getItemFactory();
  if (Kind == AnyAtomicTypeEnums::AOT_DOUBLE) return factory->createDouble(text, context);
  return factory->createFloat(text, context);
}

FLOATING_TEMPLATE
Numeric::Ptr FLOATING::infinity(const DynamicContext* context) const {
  return fixed(Numeric::INF_string, context);
}

FLOATING_TEMPLATE
Numeric::Ptr FLOATING::negInfinity(const DynamicContext* context) const {
  return fixed(Numeric::NegINF_string, context);
}

FLOATING_TEMPLATE
Numeric::Ptr FLOATING::notANumber(const DynamicContext* context) const {
  return fixed(Numeric::NaN_string, context);
}

FLOATING_TEMPLATE
Numeric::Ptr FLOATING::negZero(const DynamicContext* context) const {
  return fixed(Numeric::NegZero_string, context);
}

// For ordinary numbers only: a MAPM carries no NaN, no infinity and no sign on zero, so those go
// through fixed.
FLOATING_TEMPLATE
Numeric::Ptr FLOATING::newValue(const MAPM& value, const DynamicContext* context) const {
  ItemFactory* factory = context->getItemFactory();
  if (Kind == AnyAtomicTypeEnums::AOT_DOUBLE) return factory->createDouble(value, context);
  return factory->createFloat(value, context);
}

#undef FLOATING
#undef FLOATING_TEMPLATE

// The template bodies live in this source file, so other sources link against these two
// instantiations. A further floating class would need its own line here.
template class ATFloatingImpl<ATDoubleOrDerived, ATDoubleOrDerivedImpl, AnyAtomicTypeEnums::AOT_DOUBLE>;
template class ATFloatingImpl<ATFloatOrDerived, ATFloatOrDerivedImpl, AnyAtomicTypeEnums::AOT_FLOAT>;
