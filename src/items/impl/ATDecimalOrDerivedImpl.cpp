// xs:decimal values: the lexical reader, type alignment of derived types,
// exact arithmetic, rounding and the mathematical functions.
#include <vantor/items/impl/ATDecimalOrDerivedImpl.hpp>

#include "items/impl/NumericUtils.hpp"
#include "items/impl/ValueUtils.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATDoubleOrDerived.hpp>
#include <vantor/items/ATFloatOrDerived.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <algorithm>
#include <cmath>
#include <string>

// Holds an exact decimal number in value_ beside its type name and a flag, isInteger_, which the
// constructors work out once and the operations read afterwards. Text enters through parseDecimal,
// which raises on malformed input. Binary arithmetic runs through DecimalArithmetic, which
// computes at once for operands of one type and otherwise casts first. Arithmetic results are new
// items from the context's factory: typedResult keeps the integer or decimal nature of the
// operand, while division and functions such as sqrt or exp answer xs:decimal.
XERCES_CPP_NAMESPACE_USE

int ATDecimalOrDerivedImpl::g_nSignificantDigits = 50;

namespace {

// Equal addresses settle a comparison without reading text; different addresses prove nothing, so
// the text is compared then. Name and namespace must both match.
bool isSchemaType(const XMLCh* uri, const XMLCh* name, const XMLCh* expected) {
  return (name == expected || XMLString::equals(name, expected)) &&
         (uri == SchemaSymbols::fgURI_SCHEMAFORSCHEMA || XMLString::equals(uri, SchemaSymbols::fgURI_SCHEMAFORSCHEMA));
}

// xs:integer and xs:decimal themselves, the common cases, need no question to the type hierarchy.
[[gnu::noinline]] bool integerFlagOfText(const XMLCh* uri, const XMLCh* name, const StaticContext* context) {
  if (isSchemaType(uri, name, SchemaSymbols::fgDT_INTEGER)) return true;
  if (isSchemaType(uri, name, SchemaSymbols::fgDT_DECIMAL)) return false;
  // The context is used only here, for types such as xs:long, which answers true because it
  // derives from xs:integer.
  return context->isTypeOrDerivedFromType(uri, name, SchemaSymbols::fgURI_SCHEMAFORSCHEMA, SchemaSymbols::fgDT_INTEGER);
}

// Every arithmetic result is made with the factory's own name constants.
inline bool integerFlag(const XMLCh* uri, const XMLCh* name, const StaticContext* context) {
  // Addresses only. A miss is not a "no": the same names stored elsewhere fall through to
  // integerFlagOfText, which gives the same answer by text.
  if (uri == SchemaSymbols::fgURI_SCHEMAFORSCHEMA) {
    if (name == SchemaSymbols::fgDT_INTEGER) return true;
    if (name == SchemaSymbols::fgDT_DECIMAL) return false;
  }
  return integerFlagOfText(uri, name, context);
}

[[noreturn]] void invalidDecimal() {
  VANTOR_RAISE(XPath2TypeCastException, u"ATDecimalOrDerivedImpl::setDecimal",
               u"Invalid representation of decimal [err:FORG0001]", nullptr);
}

// Powers and exponentials stop at the number class's exponent limit with a
// marker value: beyond it a decimal cannot be held.
MAPM checkedPower(const MAPM& result, const XMLCh* operation) {
  const long long exponent = result.exponent();
  if (exponent > MAPM::powerExponentLimit)
    VANTOR_RAISE(XPath2ErrorException, operation, u"Numeric operation overflow [err:FOAR0002]", nullptr);
  // Too small to hold is no error, unlike too large: the result becomes zero.
  if (exponent < -MAPM::powerExponentLimit) return MAPM();
  return result;
}

}  // namespace

ATDecimalOrDerivedImpl::ATDecimalOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                               const StaticContext* context)
  : isInteger_(false), typeName_(typeName), typeURI_(typeURI) {
  // Raises on malformed text before the type is looked at, so a bad literal is reported whatever
  // its type.
  setDecimal(value);
  isInteger_ = integerFlag(typeURI, typeName, context);
}

ATDecimalOrDerivedImpl::ATDecimalOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const MAPM& value,
                                               const StaticContext* context)
  : isInteger_(integerFlag(typeURI, typeName, context)), value_(value), typeName_(typeName), typeURI_(typeURI) {}

ATDecimalOrDerivedImpl::ATDecimalOrDerivedImpl(int value)
  : isInteger_(true),
    value_(value),
    typeName_(SchemaSymbols::fgDT_INTEGER),
    typeURI_(SchemaSymbols::fgURI_SCHEMAFORSCHEMA) {}

// Trims XML whitespace, then accepts one optional sign, digits and at most one point, with at
// least one digit somewhere. " -.5 " is read as "-.5" and "1." passes, while "1e3", "1.2.3", "+."
// and blank text raise FORG0001.
MAPM ATDecimalOrDerivedImpl::parseDecimal(const XMLCh* value) {
  if (value == nullptr) invalidDecimal();
  const XMLCh* begin = value;
  const XMLCh* end = value + XMLString::stringLen(value);
  while (begin < end && isXMLWhitespace(*begin)) ++begin;
  while (end > begin && isXMLWhitespace(end[-1])) --end;

  // Collects the accepted characters as plain char for the number class; the length is known, so
  // one reservation is enough.
  std::string kept;
  kept.reserve(static_cast<std::size_t>(end - begin));
  bool point = false;
  bool digit = false;
  for (const XMLCh* p = begin; p < end; ++p) {
    const XMLCh c = *p;
    if (c >= u'0' && c <= u'9') {
      digit = true;
    } else if (c == u'.' && !point) {
      point = true;
    } else if ((c == u'+' || c == u'-') && p == begin) {
      // A sign only in front.
    } else {
      invalidDecimal();
    }
    // The narrowing loses nothing, since only digits, a point or a sign get this far.
    kept.push_back(static_cast<char>(c));
  }
  // Needed for texts such as "", "+" or ".", which pass the loop without an invalid character.
  if (!digit) invalidDecimal();
  return MAPM(kept.c_str());
}

// A raise in parseDecimal happens before the assignment, so value_ keeps its earlier content on
// failure.
void ATDecimalOrDerivedImpl::setDecimal(const XMLCh* value) {
  value_ = parseDecimal(value);
}

const XMLCh* ATDecimalOrDerivedImpl::asString(const DynamicContext* context) const {
  return asDecimalString(g_nSignificantDigits, context);
}

AnyAtomicType::Ptr ATDecimalOrDerivedImpl::promoteTypeIfApplicable(AtomicObjectType typeIndex,
                                                                   const DynamicContext* context) const {
  // The item itself is returned, so a derived type such as xs:long keeps its own type here.
  // Targets other than decimal, double and float get a null pointer, which the caller has to test
  // for.
  if (typeIndex == AOT_DECIMAL) return this;
  if (typeIndex == AOT_DOUBLE || typeIndex == AOT_FLOAT) return castAs(typeIndex, context);
  return AnyAtomicType::Ptr();
}

// Operands of one type compute at once; others are first cast along the type
// hierarchy (which only widens, so the casts cannot fail).
struct DecimalArithmetic {
  // Two values of one type named by the same constants, the common case, in a
  // small frame; the rest in `mixed`.
  static Numeric::Ptr compute(const ATDecimalOrDerivedImpl& a, NumericOperation op, const Numeric::Ptr& other,
                              const DynamicContext* context) {
    // The primitive type is part of the test because sameType takes the other operand as a bare
    // number and computes it as a decimal. Names equal in text but not in address go to mixed,
    // which is slower but still correct.
    if (other->getPrimitiveTypeIndex() == AnyAtomicType::AOT_DECIMAL && other->getTypeName() == a.typeName_ &&
        other->getTypeURI() == a.typeURI_)
      return sameType(a, op, other->asMAPM(), context);
    return mixed(a, op, other, context);
  }

private:
  [[gnu::noinline]] static Numeric::Ptr mixed(const ATDecimalOrDerivedImpl& a, NumericOperation op,
                                              const Numeric::Ptr& other, const DynamicContext* context) {
    const AnyAtomicType::AtomicObjectType otherKind = other->getPrimitiveTypeIndex();
    // With a double or float on the right, this value is converted to that kind and the operation
    // runs there, so the result is not a decimal.
    if (otherKind != AnyAtomicType::AOT_DECIMAL)
      return applyOperation(op, asNumeric(a.castAs(otherKind, context)), other, context);

    const XMLCh* otherURI = other->getTypeURI();
    const XMLCh* otherName = other->getTypeName();
    // Repeats the one-type case for names that are equal but held at different addresses.
    if (a.isOfType(otherURI, otherName, context)) return sameType(a, op, other->asMAPM(), context);
    // The more derived operand is cast up to the type of the other one. For xs:integer plus
    // xs:decimal the left side becomes xs:decimal; the next test is the mirror image.
    if (a.isInstanceOfType(otherURI, otherName, context))
      return applyOperation(op, asNumeric(a.castAs(AnyAtomicType::AOT_DECIMAL, otherURI, otherName, context)), other,
                            context);
    if (other->isInstanceOfType(a.typeURI_, a.typeName_, context))
      return applyOperation(op, Numeric::Ptr(&a),
                            asNumeric(other->castAs(AnyAtomicType::AOT_DECIMAL, a.typeURI_, a.typeName_, context)),
                            context);
    // Neither type derives from the other, as with xs:long and xs:nonNegativeInteger: both become
    // xs:integer. Each side is widened on its own, so one may become xs:integer and the other
    // xs:decimal.
    return applyOperation(op, widened(a, a.isInteger_, context),
                          widened(*other, other->isInstanceOfType(xs(), SchemaSymbols::fgDT_INTEGER, context), context),
                          context);
  }

  static const XMLCh* xs() { return SchemaSymbols::fgURI_SCHEMAFORSCHEMA; }

  // Unrelated types meet as xs:integer or xs:decimal.
  static Numeric::Ptr widened(const Numeric& value, bool integer, const DynamicContext* context) {
    const XMLCh* name = integer ? SchemaSymbols::fgDT_INTEGER : SchemaSymbols::fgDT_DECIMAL;
    return asNumeric(value.castAs(AnyAtomicType::AOT_DECIMAL, xs(), name, context));
  }

  // Expects b to come from an operand of the same type as a, because the result type is taken from
  // a alone.
  static Numeric::Ptr sameType(const ATDecimalOrDerivedImpl& a, NumericOperation op, const MAPM& b,
                               const DynamicContext* context) {
    switch (op) {
      case NumericOperation::Add:
        return a.typedResult(a.value_ + b, context);
      case NumericOperation::Subtract:
        return a.typedResult(a.value_ - b, context);
      case NumericOperation::Multiply:
        return a.typedResult(a.value_ * b, context);
      case NumericOperation::Divide:
        // Tested before dividing, since a decimal has no infinity to answer with.
        if (b.sign() == 0)
          VANTOR_RAISE(XPath2ErrorException, u"ATDecimalOrDerivedImpl::divide", u"Division by zero [err:FOAR0001]",
                       nullptr);
        // Bypasses typedResult because a quotient of integers need not be whole: 7 div 2 is 3.5,
        // and 6 div 2 is likewise an xs:decimal.
        return context->getItemFactory()->createDecimal(a.value_ / b, context);
      case NumericOperation::Mod:
        if (b.sign() == 0)
          VANTOR_RAISE(IllegalArgumentException, u"ATDecimalOrDerivedImpl::mod", u"Division by zero [err:FOAR0001]",
                       nullptr);
        return a.typedResult(a.value_.rem(b), context);
    }
    VANTOR_UNREACHABLE(u"ATDecimalOrDerivedImpl of an unknown operation");
  }
};

Numeric::Ptr ATDecimalOrDerivedImpl::add(const Numeric::Ptr& other, const DynamicContext* context) const {
  return DecimalArithmetic::compute(*this, NumericOperation::Add, other, context);
}

Numeric::Ptr ATDecimalOrDerivedImpl::subtract(const Numeric::Ptr& other, const DynamicContext* context) const {
  return DecimalArithmetic::compute(*this, NumericOperation::Subtract, other, context);
}

Numeric::Ptr ATDecimalOrDerivedImpl::multiply(const Numeric::Ptr& other, const DynamicContext* context) const {
  return DecimalArithmetic::compute(*this, NumericOperation::Multiply, other, context);
}

Numeric::Ptr ATDecimalOrDerivedImpl::divide(const Numeric::Ptr& other, const DynamicContext* context) const {
  return DecimalArithmetic::compute(*this, NumericOperation::Divide, other, context);
}

Numeric::Ptr ATDecimalOrDerivedImpl::mod(const Numeric::Ptr& other, const DynamicContext* context) const {
  return DecimalArithmetic::compute(*this, NumericOperation::Mod, other, context);
}

// The result is a plain xs:integer or xs:decimal and not the operand's derived type, whose range
// it may leave: two xs:byte values of 100 add up to 200, which no xs:byte can hold.
Numeric::Ptr ATDecimalOrDerivedImpl::typedResult(const MAPM& value, const DynamicContext* context) const {
  ItemFactory* factory = context->getItemFactory();
  if (isInteger_) return factory->createInteger(value, context);
  return factory->createDecimal(value, context);
}

Numeric::Ptr ATDecimalOrDerivedImpl::floor(const DynamicContext* context) const {
  // An integer is its own floor, but it still passes through typedResult, so an xs:long comes back
  // as xs:integer.
  if (isInteger_) return typedResult(value_, context);
  return context->getItemFactory()->createDecimal(value_.floor(), context);
}

Numeric::Ptr ATDecimalOrDerivedImpl::ceiling(const DynamicContext* context) const {
  if (isInteger_) return typedResult(value_, context);
  return context->getItemFactory()->createDecimal(value_.ceil(), context);
}

Numeric::Ptr ATDecimalOrDerivedImpl::round(const DynamicContext* context) const {
  if (isInteger_) return typedResult(value_, context);
  // Adding a half and taking the floor sends ties upwards: 2.5 becomes 3 and -2.5 becomes -2,
  // while -2.6 gives floor(-2.1), which is -3.
  return context->getItemFactory()->createDecimal((value_ + numericHalf()).floor(), context);
}

// Precisions at or beyond the value's fraction digits, or so negative that
// every digit is rounded away, are answered without building 10^precision.
Numeric::Ptr ATDecimalOrDerivedImpl::roundHalfToEven(const Numeric::Ptr& precision,
                                                     const DynamicContext* context) const {
  // The precision stays a MAPM, so a huge one is compared below without being squeezed into a
  // machine integer.
  const MAPM p = asNumeric(precision->castAs(AOT_DECIMAL, context))->asMAPM();
  // The exponent is that of the leading digit: 12.345 has 5 significant digits and exponent 1, so
  // 5 - 1 - 1 = 3 fraction digits. For 1200 the formula goes negative and is raised to 0.
  const long long fractionDigits = std::max(value_.significant_digits() - 1 - value_.exponent(), 0LL);
  if (p >= MAPM(fractionDigits)) return typedResult(value_, context);
  // For 1234 the exponent is 3, so precisions of -5 and below give zero: the value is under half
  // of 10^5. At -4 this shortcut would be wrong, as 9999 rounds to 10000, hence the 2 and not 1.
  if (p <= MAPM(-(value_.exponent() + 2))) return typedResult(MAPM(), context);
  return typedResult(roundHalfToEvenAt(value_, p), context);
}

// Goes through typedResult because the negated number may not fit the derived type: -128 as
// xs:byte becomes 128, an xs:integer.
Numeric::Ptr ATDecimalOrDerivedImpl::invert(const DynamicContext* context) const {
  return typedResult(-value_, context);
}

Numeric::Ptr ATDecimalOrDerivedImpl::abs(const DynamicContext* context) const {
  return typedResult(value_.abs(), context);
}

namespace {

// Used where the result need not be whole, so an integer operand also yields xs:decimal: the
// square root of 9 is the decimal 3.
Numeric::Ptr decimalResult(const MAPM& value, const DynamicContext* context) {
  return context->getItemFactory()->createDecimal(value, context);
}

}  // namespace

// An argument outside the domain is not handed to the number class; the answer is zero and nothing
// is raised. The same holds for asin and acos beyond 1 in magnitude and for log at zero or below.
Numeric::Ptr ATDecimalOrDerivedImpl::sqrt(const DynamicContext* context) const {
  return decimalResult(value_.sign() < 0 ? MAPM() : value_.sqrt(), context);
}

Numeric::Ptr ATDecimalOrDerivedImpl::sin(const DynamicContext* context) const {
  return decimalResult(value_.sin(), context);
}

Numeric::Ptr ATDecimalOrDerivedImpl::cos(const DynamicContext* context) const {
  return decimalResult(value_.cos(), context);
}

Numeric::Ptr ATDecimalOrDerivedImpl::tan(const DynamicContext* context) const {
  return decimalResult(value_.tan(), context);
}

Numeric::Ptr ATDecimalOrDerivedImpl::asin(const DynamicContext* context) const {
  return decimalResult(value_.abs() > MAPM(1) ? MAPM() : value_.asin(), context);
}

Numeric::Ptr ATDecimalOrDerivedImpl::acos(const DynamicContext* context) const {
  return decimalResult(value_.abs() > MAPM(1) ? MAPM() : value_.acos(), context);
}

Numeric::Ptr ATDecimalOrDerivedImpl::atan(const DynamicContext* context) const {
  return decimalResult(value_.atan(), context);
}

Numeric::Ptr ATDecimalOrDerivedImpl::log(const DynamicContext* context) const {
  return decimalResult(value_.sign() <= 0 ? MAPM() : value_.log(), context);
}

Numeric::Ptr ATDecimalOrDerivedImpl::exp(const DynamicContext* context) const {
  // checkedPower turns the limit marker into an overflow error or zero before an item is made from
  // it.
  return decimalResult(checkedPower(value_.exp(), u"ATDecimalOrDerivedImpl::exp"), context);
}

Numeric::Ptr ATDecimalOrDerivedImpl::power(const Numeric::Ptr& other, const DynamicContext* context) const {
  ItemFactory* factory = context->getItemFactory();
  const AtomicObjectType otherKind = other->getPrimitiveTypeIndex();
  // A double or float exponent decides the kind: this value is converted to it and that type's own
  // power does the work.
  if (otherKind == AOT_DOUBLE) return Numeric::Ptr(factory->createDouble(value_, context))->power(other, context);
  if (otherKind == AOT_FLOAT) return Numeric::Ptr(factory->createFloat(value_, context))->power(other, context);
  const MAPM& exponent = other->asMAPM();
  // Zero to a negative power would mean dividing by zero, so it is refused before pow is called.
  if (value_.sign() == 0 && exponent.sign() < 0)
    VANTOR_RAISE(XPath2ErrorException, u"ATDecimalOrDerivedImpl::power", u"Division by zero [err:FOAR0001]", nullptr);
  return decimalResult(checkedPower(value_.pow(exponent), u"ATDecimalOrDerivedImpl::power"), context);
}

bool ATDecimalOrDerivedImpl::isZero() const {
  return value_.sign() == 0;
}

bool ATDecimalOrDerivedImpl::isPositive() const {
  return value_.sign() > 0;
}

bool ATDecimalOrDerivedImpl::isNegative() const {
  return value_.sign() < 0;
}

// A decimal is neither infinite nor NaN, so two states are enough; zero counts as NUM.
Numeric::State ATDecimalOrDerivedImpl::getState() const {
  return value_.sign() < 0 ? NEG_NUM : NUM;
}

int ATDecimalOrDerivedImpl::treatAsCodepoint(const DynamicContext*) const {
  // The type decides, not the number: an xs:decimal of 65.0 is refused although it is whole.
  if (!isInteger_) {
    VANTOR_RAISE(XPath2ErrorException, u"ATDecimalOrDerivedImpl::treatAsCodepoint",
                 u"Only integers can be treated as codepoints.", nullptr);
  }
  // Out-of-range doubles cannot be converted to int: test the range first.
  const double value = std::trunc(value_.toDouble());
  // Zero and negative numbers are refused, and the upper bound is the largest int, which keeps the
  // cast below defined. The negated form would also refuse a NaN.
  if (!(value > 0.0 && value <= 2147483647.0)) {
    VANTOR_RAISE(XPath2ErrorException, u"ATDecimalOrDerivedImpl::treatAsCodepoint",
                 u"Codepoint not legal [err:FOCH0001]", nullptr);
  }
  return static_cast<int>(value);
}
