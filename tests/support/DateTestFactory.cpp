// The item factory double of the calendar value tests and its numbers.
#include "support/DateTestFactory.hpp"

#include "support/TestItems.hpp"
#include "support/TestSupport.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/impl/ATDateOrDerivedImpl.hpp>
#include <vantor/items/impl/ATDateTimeOrDerivedImpl.hpp>
#include <vantor/items/impl/ATDurationOrDerivedImpl.hpp>
#include <vantor/items/impl/ATGDayOrDerivedImpl.hpp>
#include <vantor/items/impl/ATGMonthDayOrDerivedImpl.hpp>
#include <vantor/items/impl/ATGMonthOrDerivedImpl.hpp>
#include <vantor/items/impl/ATGYearMonthOrDerivedImpl.hpp>
#include <vantor/items/impl/ATGYearOrDerivedImpl.hpp>
#include <vantor/items/impl/ATTimeOrDerivedImpl.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <algorithm>

// Builds atomic values for unit tests from a type and a text or number. Text requests of the
// generic kind end in one switch, which sends each type to a calendar class, a duration, a number
// or a plain text value. Numbers made here go through makeNumber, which picks the class that fits
// the kind and applies the range checks, so arithmetic results and parsed texts obey the same
// rules. Multiplication and division meet in combine, which reads the operands' states as well as
// their values, because infinities and NaN carry a plain zero as value. Null type names travel
// down unchanged and are replaced by the primitive name only where the object is built.
XERCES_CPP_NAMESPACE_USE

namespace vt {

namespace {

// Shorthand for the free functions below. The member definitions of TestNumber have a template
// parameter also called Kind that hides it, which is why they spell out the full enum type.
typedef AnyAtomicType::AtomicObjectType Kind;

// Zero has sign 0 and so gets NUM. A negative zero therefore has to be given its NEG_NUM state
// explicitly, as combine and round do for doubles and floats.
Numeric::State finiteState(const MAPM& value) {
  return value.sign() < 0 ? Numeric::NEG_NUM : Numeric::NUM;
}

// The sign of a number, special values and negative zero included.
bool negative(const Numeric& n) {
  return n.getState() == Numeric::NEG_INF || n.getState() == Numeric::NEG_NUM;
}

// Orders the kinds for promotion: double 2, float 1, and anything else 0, so a kind that is
// neither double nor float counts as decimal.
int rank(Kind kind) {
  return kind == AnyAtomicType::AOT_DOUBLE ? 2 : kind == AnyAtomicType::AOT_FLOAT ? 1 : 0;
}

// The one place that creates a TestNumber, keeping the kind and the template argument in step,
// which the unchecked cast in as() depends on. A null name becomes the primitive name. A given
// name is stored as a pointer and not copied, so its characters must outlive the number.
Numeric::Ptr makeNumber(Kind kind, const XMLCh* typeName, Numeric::State state, MAPM value) {
  if (kind == AnyAtomicType::AOT_DOUBLE) {
    // The check has to come before construction, since the object is built from state and value as
    // they stand after it and has no setter to correct them later.
    Numeric::checkDoubleLimits(state, value);
    return new TestNumber<ATDoubleOrDerived>(kind, typeName != nullptr ? typeName : SchemaSymbols::fgDT_DOUBLE, state,
                                             value);
  }
  if (kind == AnyAtomicType::AOT_FLOAT) {
    Numeric::checkFloatLimits(state, value);
    return new TestNumber<ATFloatOrDerived>(kind, typeName != nullptr ? typeName : SchemaSymbols::fgDT_FLOAT, state,
                                            value);
  }
  // The state passed in is ignored for decimals and derived again from the value. Callers can thus
  // pass NUM without looking at the sign: -2 times 3 arrives as NUM with -6 and is stored as
  // NEG_NUM.
  return new TestNumber<ATDecimalOrDerived>(AnyAtomicType::AOT_DECIMAL,
                                            typeName != nullptr ? typeName : SchemaSymbols::fgDT_DECIMAL,
                                            finiteState(value), value);
}

// "INF", "-INF" and "NaN" are doubles and floats only; anything else is MAPM's text.
Numeric::Ptr numberFromText(Kind kind, const XMLCh* typeName, const XMLCh* text) {
  // The comparison is exact and case-sensitive. A decimal skips it, so these three words get no
  // special meaning there and go on to MAPM like other text.
  if (kind != AnyAtomicType::AOT_DECIMAL) {
    if (XMLString::equals(text, u"INF")) return makeNumber(kind, typeName, Numeric::INF, MAPM());
    if (XMLString::equals(text, u"-INF")) return makeNumber(kind, typeName, Numeric::NEG_INF, MAPM());
    if (XMLString::equals(text, u"NaN")) return makeNumber(kind, typeName, Numeric::NaN, MAPM());
  }
  // The converted text is a temporary that lives until the end of this statement, long enough for
  // the MAPM constructor to read it. The pointer must not be kept beyond that.
  const MAPM value(utf8(text).c_str());
  return makeNumber(kind, typeName, finiteState(value), value);
}

// Narrows a Numeric to the class a factory method promises. The cast is unchecked, so T must match
// the kind the number was made with. A second counted pointer is made from the raw address, which
// works because the reference count is kept in the object itself.
template <class T>
RefCountPointer<const T> as(const Numeric::Ptr& number) {
  return RefCountPointer<const T>(static_cast<const T*>(number.get()));
}

// Makes a number whose meaning lies in its state, with zero as value. Besides infinities and NaN
// it serves for signed zeros: combine passes NEG_NUM for 5 divided by -INF and gets a negative
// zero.
Numeric::Ptr special(Kind kind, Numeric::State state) {
  return makeNumber(kind, nullptr, state, MAPM());
}

// Multiplication and division as the numeric classes do them, in the wider kind.
Numeric::Ptr combine(const Numeric& a, const Numeric& b, bool divide) {
  // On equal rank the kind of a is taken, which is the same kind. A decimal with a float gives a
  // float, and either of them with a double gives a double.
  const Kind kind = rank(a.getPrimitiveTypeIndex()) >= rank(b.getPrimitiveTypeIndex()) ? a.getPrimitiveTypeIndex()
                                                                                       : b.getPrimitiveTypeIndex();
  const MAPM& x = a.asMAPM();
  const MAPM& y = b.asMAPM();
  // Decimals leave early because they have no infinity, NaN or negative zero, so none of the state
  // rules further down apply to them.
  if (kind == AnyAtomicType::AOT_DECIMAL) {
    if (!divide) return makeNumber(kind, nullptr, Numeric::NUM, x * y);
    if (y.sign() == 0)
      VANTOR_RAISE(XPath2ErrorException, u"TestNumber::divide", u"Division by zero [err:FOAR0001]", nullptr);
    // The precision grows with the longer operand: 1 divided by 3 is worked out with 30, while a
    // 40-digit operand raises it to 40. All three list entries must be long long for std::max to
    // deduce one type.
    const long long places = std::max({30LL, x.significant_digits(), y.significant_digits()});
    return makeNumber(kind, nullptr, Numeric::NUM, x.divide(y, static_cast<int>(places)));
  }
  // The result's sign follows from the operands' states, not their values, because an infinity
  // holds the value zero and a negative zero has no sign in MAPM. Both outcomes are prepared here:
  // 1 divided by negative zero must give -INF, and -2 times 0 a negative zero.
  const Numeric::State infinity = negative(a) != negative(b) ? Numeric::NEG_INF : Numeric::INF;
  const Numeric::State zero = negative(a) != negative(b) ? Numeric::NEG_NUM : Numeric::NUM;
  // NaN is tested first since it wins over every later rule; its state also counts as not
  // negative, so the signs prepared above mean nothing for it.
  if (a.isNaN() || b.isNaN()) return special(kind, Numeric::NaN);
  if (!divide) {
    // Must precede the product, as an infinite operand's value is zero and x * y would yield 0.
    // Infinity times zero is NaN; -INF times 2 is -INF.
    if (a.isInfinite() || b.isInfinite()) return special(kind, a.isZero() || b.isZero() ? Numeric::NaN : infinity);
    // Despite its name, the state in zero fits nonzero results too, as it holds the sign: -2 times
    // 3 gives NEG_NUM with -6. The limit check in makeNumber then deals with results out of range.
    return makeNumber(kind, nullptr, zero, x * y);
  }
  // The order of these three tests matters. Once a is known to be finite, an infinite b gives a
  // signed zero, and once both are finite, a zero b gives NaN for 0 divided by 0 and a signed
  // infinity otherwise. Only then is y a divisor that MAPM can use.
  if (a.isInfinite()) return special(kind, b.isInfinite() ? Numeric::NaN : infinity);
  if (b.isInfinite()) return special(kind, zero);
  if (b.isZero()) return special(kind, a.isZero() ? Numeric::NaN : infinity);
  return makeNumber(kind, nullptr, zero, x / y);
}

const XMLCh* nameOr(const XMLCh* typeName, const XMLCh* primitive) {
  return typeName != nullptr ? typeName : primitive;
}

// The test is on the name, not on the URI. Without a name, a URI that was passed is dropped, so
// that the primitive name is always paired with the XML Schema namespace; with a name, the URI is
// passed on as given, even if null.
const XMLCh* uriOr(const XMLCh* typeURI, const XMLCh* typeName) {
  return typeName != nullptr ? typeURI : SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
}

// A calendar value of the class `Impl`, of the primitive type when the name is null.
template <class Impl>
Impl* calendarValue(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value, const DynamicContext* context) {
  return new Impl(uriOr(typeURI, typeName), nameOr(typeName, Impl::getPrimitiveName()), value, context);
}

}  // namespace

// Stores what it is given without checks. Callers go through makeNumber, which has settled the
// state, the limits and the name by then.
template <class Kind>
TestNumber<Kind>::TestNumber(AnyAtomicType::AtomicObjectType kind, const XMLCh* typeName, Numeric::State state,
                             const MAPM& value)
  : kind_(kind), typeName_(typeName), state_(state), value_(value) {}

// The state goes along for doubles and floats because the value alone cannot tell INF, NaN or
// negative zero from zero. A decimal is fully described by its value.
template <class Kind>
const XMLCh* TestNumber<Kind>::asString(const DynamicContext* context) const {
  if (kind_ == AnyAtomicType::AOT_DECIMAL) return Numeric::asDecimalString(value_, 50, context);
  return Numeric::asDoubleString(state_, value_, 25, context);
}

// The namespace is fixed, as a number has no field for a URI: one handed to the factory together
// with a number's type name is not kept.
template <class Kind>
const XMLCh* TestNumber<Kind>::getTypeURI() const {
  return SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
}

// Derived from the kind and not from the stored name, so an xs:integer answers with its own name
// for the type and with decimal for the primitive type.
template <class Kind>
const XMLCh* TestNumber<Kind>::getPrimitiveTypeName() const {
  if (kind_ == AnyAtomicType::AOT_DOUBLE) return SchemaSymbols::fgDT_DOUBLE;
  if (kind_ == AnyAtomicType::AOT_FLOAT) return SchemaSymbols::fgDT_FLOAT;
  return SchemaSymbols::fgDT_DECIMAL;
}

// The result carries the primitive type name, whatever the operands were called: the product of
// two xs:integer values is an xs:decimal.
template <class Kind>
Numeric::Ptr TestNumber<Kind>::multiply(const Numeric::Ptr& other, const DynamicContext*) const {
  return combine(*this, *other, /*divide=*/false);
}

template <class Kind>
Numeric::Ptr TestNumber<Kind>::divide(const Numeric::Ptr& other, const DynamicContext*) const {
  return combine(*this, *other, /*divide=*/true);
}

// Rounds halves towards positive infinity by taking the floor of the value plus 0.5: 2.5 becomes 3
// and -2.5 becomes -2. Unlike multiply and divide, it keeps the type name, so a rounded xs:integer
// stays one.
template <class Kind>
Numeric::Ptr TestNumber<Kind>::round(const DynamicContext*) const {
  // Infinities and NaN round to themselves. Their value is zero, so the sum below would be
  // meaningless. Returning this object again is possible because its reference count is inside it.
  if (state_ != Numeric::NUM && state_ != Numeric::NEG_NUM) return Numeric::Ptr(this);
  const MAPM rounded = (value_ + MAPM(0.5)).floor();
  // Passing the old state on keeps the sign of a result that becomes zero: a double of -0.4 gives
  // floor(0.1), which is 0, and stays NEG_NUM as negative zero. For a decimal, makeNumber derives
  // the state anew and the result is a plain zero.
  return makeNumber(kind_, typeName_, state_, rounded);
}

// Defines a member that only raises an error naming itself. The parameter list is passed in its
// own parentheses so that its commas do not split the macro argument, and joining u"" to the
// stringized name makes it a UTF-16 literal. The bodies have no return statement, so
// raiseUnsupported must not return.
#define VT_UNSUPPORTED(result, name, params)    \
  template <class Kind>                         \
  result TestNumber<Kind>::name params const {  \
    raiseUnsupported(u"TestNumber", u"" #name); \
  }
// These members are needed even though they only raise: they override operations of the number
// classes, and the explicit instantiations below generate every member. To support one, replace
// its line with a real definition above.
VT_UNSUPPORTED(AnyAtomicType::Ptr, promoteTypeIfApplicable, (AnyAtomicType::AtomicObjectType, const DynamicContext*))
VT_UNSUPPORTED(Numeric::Ptr, add, (const Numeric::Ptr&, const DynamicContext*))
VT_UNSUPPORTED(Numeric::Ptr, subtract, (const Numeric::Ptr&, const DynamicContext*))
VT_UNSUPPORTED(Numeric::Ptr, mod, (const Numeric::Ptr&, const DynamicContext*))
VT_UNSUPPORTED(Numeric::Ptr, power, (const Numeric::Ptr&, const DynamicContext*))
VT_UNSUPPORTED(Numeric::Ptr, roundHalfToEven, (const Numeric::Ptr&, const DynamicContext*))
VT_UNSUPPORTED(Numeric::Ptr, floor, (const DynamicContext*))
VT_UNSUPPORTED(Numeric::Ptr, ceiling, (const DynamicContext*))
VT_UNSUPPORTED(Numeric::Ptr, invert, (const DynamicContext*))
VT_UNSUPPORTED(Numeric::Ptr, abs, (const DynamicContext*))
VT_UNSUPPORTED(Numeric::Ptr, sqrt, (const DynamicContext*))
VT_UNSUPPORTED(Numeric::Ptr, sin, (const DynamicContext*))
VT_UNSUPPORTED(Numeric::Ptr, cos, (const DynamicContext*))
VT_UNSUPPORTED(Numeric::Ptr, tan, (const DynamicContext*))
VT_UNSUPPORTED(Numeric::Ptr, asin, (const DynamicContext*))
VT_UNSUPPORTED(Numeric::Ptr, acos, (const DynamicContext*))
VT_UNSUPPORTED(Numeric::Ptr, atan, (const DynamicContext*))
VT_UNSUPPORTED(Numeric::Ptr, log, (const DynamicContext*))
VT_UNSUPPORTED(Numeric::Ptr, exp, (const DynamicContext*))
VT_UNSUPPORTED(int, treatAsCodepoint, (const DynamicContext*))
#undef VT_UNSUPPORTED

template class TestNumber<ATDecimalOrDerived>;
// The instantiations come after the last member definition so that each member is generated here.
// They pair with the extern template lines in the header, which keep other sources from generating
// their own; another number class needs a line in both places.
template class TestNumber<ATDoubleOrDerived>;
template class TestNumber<ATFloatOrDerived>;

DateTestFactory::~DateTestFactory() = default;

// Passes null for both URI and name, which the steps further on read as a request for the type
// that the enum value itself stands for.
ItemFactory::AnyAtomicTypePtr DateTestFactory::createDerivedFromAtomicType(AnyAtomicTypeEnums::AtomicObjectType type,
                                                                           const XMLCh* value,
                                                                           const DynamicContext* context) {
  return createDerivedFromAtomicType(type, nullptr, nullptr, value, context);
}

// Finds the enum value for the named type, then passes the original URI and name along with it, so
// a derived type is built by its primitive's class but keeps its own name.
ItemFactory::AnyAtomicTypePtr DateTestFactory::createDerivedFromAtomicType(const XMLCh* typeURI, const XMLCh* typeName,
                                                                           const XMLCh* value,
                                                                           const DynamicContext* context) {
  // Only there because the lookup wants somewhere to store its answer; the value is not read
  // afterwards.
  bool isPrimitive = false;
  const Kind type = getPrimitiveTypeIndex(typeURI, typeName, isPrimitive);
  return createDerivedFromAtomicType(type, typeURI, typeName, value, context);
}

ItemFactory::AnyAtomicTypePtr DateTestFactory::createDerivedFromAtomicType(AnyAtomicTypeEnums::AtomicObjectType type,
                                                                           const XMLCh* typeURI, const XMLCh* typeName,
                                                                           const XMLCh* value,
                                                                           const DynamicContext* context) {
  // There is no default label, so a compiler that warns about unhandled enumerators points here
  // when a type is added. Types left out on purpose are listed at the end and break out to the
  // error.
  switch (type) {
    case AnyAtomicType::AOT_DATE:
      return createDateOrDerived(typeURI, typeName, value, context);
    case AnyAtomicType::AOT_DATE_TIME:
      return createDateTimeOrDerived(typeURI, typeName, value, context);
    case AnyAtomicType::AOT_TIME:
      return createTimeOrDerived(typeURI, typeName, value, context);
    case AnyAtomicType::AOT_G_DAY:
      return createGDayOrDerived(typeURI, typeName, value, context);
    case AnyAtomicType::AOT_G_MONTH:
      return createGMonthOrDerived(typeURI, typeName, value, context);
    case AnyAtomicType::AOT_G_MONTH_DAY:
      return createGMonthDayOrDerived(typeURI, typeName, value, context);
    case AnyAtomicType::AOT_G_YEAR:
      return createGYearOrDerived(typeURI, typeName, value, context);
    case AnyAtomicType::AOT_G_YEAR_MONTH:
      return createGYearMonthOrDerived(typeURI, typeName, value, context);
    case AnyAtomicType::AOT_DECIMAL:
    case AnyAtomicType::AOT_DOUBLE:
    case AnyAtomicType::AOT_FLOAT:
      // The type name is kept but the URI is not passed on. Decimal, double and float share this
      // line because numberFromText tells them apart by kind.
      return numberFromText(type, typeName, value);
    case AnyAtomicType::AOT_DURATION:
    case AnyAtomicType::AOT_DAY_TIME_DURATION:
    case AnyAtomicType::AOT_YEAR_MONTH_DURATION:
    case AnyAtomicType::AOT_ANY_SIMPLE_TYPE:
    case AnyAtomicType::AOT_STRING:
    case AnyAtomicType::AOT_UNTYPED_ATOMIC: {
      // The lookup fills in both pointers, but only the name is used; uriOr supplies the namespace
      // when no type name was given. The name has to be looked up because six types share this
      // branch.
      const XMLCh* primitiveURI = nullptr;
      const XMLCh* primitiveName = nullptr;
      getPrimitiveTypeName(type, primitiveURI, primitiveName);
      // The three duration types share one class and differ only in the type name handed to it, so
      // the name must be right for the value to be of the intended type.
      if (type == AnyAtomicType::AOT_DURATION || type == AnyAtomicType::AOT_DAY_TIME_DURATION ||
          type == AnyAtomicType::AOT_YEAR_MONTH_DURATION) {
        return new ATDurationOrDerivedImpl(uriOr(typeURI, typeName), nameOr(typeName, primitiveName), value, context);
      }
      // The text is handed over as it came, with no check against the type.
      return new TestAtomic(value, type, uriOr(typeURI, typeName), nameOr(typeName, primitiveName));
    }
    case AnyAtomicType::AOT_ANY_URI:
    case AnyAtomicType::AOT_BASE64_BINARY:
    case AnyAtomicType::AOT_BOOLEAN:
    case AnyAtomicType::AOT_HEX_BINARY:
    case AnyAtomicType::AOT_NOTATION:
    case AnyAtomicType::AOT_QNAME:
      break;
  }
  // Reached by the types that break above and by a value outside the enumeration. The function has
  // no return after this call, so it relies on the call raising.
  raiseUnsupported(u"DateTestFactory", u"createDerivedFromAtomicType of this type");
}

// A MAPM holds finite numbers only, so the state comes from its sign. INF and NaN have to be
// requested through the text overload. The context is not read by any of the number makers.
RefCountPointer<const ATDoubleOrDerived> DateTestFactory::createDouble(const MAPM& value, const DynamicContext*) {
  return as<ATDoubleOrDerived>(makeNumber(AnyAtomicType::AOT_DOUBLE, nullptr, finiteState(value), value));
}

RefCountPointer<const ATDoubleOrDerived> DateTestFactory::createDouble(const XMLCh* value, const DynamicContext*) {
  return as<ATDoubleOrDerived>(numberFromText(AnyAtomicType::AOT_DOUBLE, nullptr, value));
}

// Same path as createDouble, but the kind selects the float limits, so a value that fits a double
// may be out of range here.
RefCountPointer<const ATFloatOrDerived> DateTestFactory::createFloat(const MAPM& value, const DynamicContext*) {
  return as<ATFloatOrDerived>(makeNumber(AnyAtomicType::AOT_FLOAT, nullptr, finiteState(value), value));
}

RefCountPointer<const ATFloatOrDerived> DateTestFactory::createFloat(const XMLCh* value, const DynamicContext*) {
  return as<ATFloatOrDerived>(numberFromText(AnyAtomicType::AOT_FLOAT, nullptr, value));
}

// Converts to MAPM first, which also selects the overload below instead of calling this one again.
RefCountPointer<const ATDecimalOrDerived> DateTestFactory::createInteger(int value, const DynamicContext* context) {
  return createInteger(MAPM(value), context);
}

// NUM is passed even for negative numbers, as makeNumber derives a decimal's state from the value:
// -3 ends up as NEG_NUM. Whether the value is whole is not checked, so callers must pass one that
// is.
RefCountPointer<const ATDecimalOrDerived> DateTestFactory::createInteger(const MAPM& value, const DynamicContext*) {
  return as<ATDecimalOrDerived>(
      makeNumber(AnyAtomicType::AOT_DECIMAL, SchemaSymbols::fgDT_INTEGER, Numeric::NUM, value));
}

RefCountPointer<const ATDecimalOrDerived> DateTestFactory::createInteger(const XMLCh* value, const DynamicContext*) {
  return as<ATDecimalOrDerived>(numberFromText(AnyAtomicType::AOT_DECIMAL, SchemaSymbols::fgDT_INTEGER, value));
}

// Differs from createInteger only in the type name. The name does not enforce the range, so the
// caller must supply a whole number that is not negative.
RefCountPointer<const ATDecimalOrDerived> DateTestFactory::createNonNegativeInteger(const MAPM& value,
                                                                                    const DynamicContext*) {
  return as<ATDecimalOrDerived>(
      makeNumber(AnyAtomicType::AOT_DECIMAL, SchemaSymbols::fgDT_NONNEGATIVEINTEGER, Numeric::NUM, value));
}

RefCountPointer<const ATDecimalOrDerived> DateTestFactory::createDecimal(const MAPM& value, const DynamicContext*) {
  return as<ATDecimalOrDerived>(makeNumber(AnyAtomicType::AOT_DECIMAL, nullptr, Numeric::NUM, value));
}

// The decimal kind means the text goes straight to MAPM; the null name turns into the primitive
// decimal name in makeNumber.
RefCountPointer<const ATDecimalOrDerived> DateTestFactory::createDecimal(const XMLCh* value, const DynamicContext*) {
  return as<ATDecimalOrDerived>(numberFromText(AnyAtomicType::AOT_DECIMAL, nullptr, value));
}

// Goes through the derived form with null names, so plain and derived dates are built by the same
// code; createDateTime and createTime do likewise.
RefCountPointer<const ATDateOrDerived> DateTestFactory::createDate(const XMLCh* value, const DynamicContext* context) {
  return createDateOrDerived(nullptr, nullptr, value, context);
}

// calendarValue returns a bare new object, and the conversion to the return type takes ownership
// of it at once. The other calendar makers below work the same way.
RefCountPointer<const ATDateOrDerived> DateTestFactory::createDateOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                            const XMLCh* value,
                                                                            const DynamicContext* context) {
  return calendarValue<ATDateOrDerivedImpl>(typeURI, typeName, value, context);
}

RefCountPointer<const ATDateTimeOrDerived> DateTestFactory::createDateTime(const XMLCh* value,
                                                                           const DynamicContext* context) {
  return createDateTimeOrDerived(nullptr, nullptr, value, context);
}

RefCountPointer<const ATDateTimeOrDerived> DateTestFactory::createDateTimeOrDerived(const XMLCh* typeURI,
                                                                                    const XMLCh* typeName,
                                                                                    const XMLCh* value,
                                                                                    const DynamicContext* context) {
  return calendarValue<ATDateTimeOrDerivedImpl>(typeURI, typeName, value, context);
}

RefCountPointer<const ATTimeOrDerived> DateTestFactory::createTime(const XMLCh* value, const DynamicContext* context) {
  return createTimeOrDerived(nullptr, nullptr, value, context);
}

RefCountPointer<const ATTimeOrDerived> DateTestFactory::createTimeOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                            const XMLCh* value,
                                                                            const DynamicContext* context) {
  return calendarValue<ATTimeOrDerivedImpl>(typeURI, typeName, value, context);
}

// Also the target of the generic switch, which passes its URI and name unchanged, so both may be
// null here and then mean the primitive type.
RefCountPointer<const ATGDayOrDerived> DateTestFactory::createGDayOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                            const XMLCh* value,
                                                                            const DynamicContext* context) {
  return calendarValue<ATGDayOrDerivedImpl>(typeURI, typeName, value, context);
}

RefCountPointer<const ATGMonthDayOrDerived> DateTestFactory::createGMonthDayOrDerived(const XMLCh* typeURI,
                                                                                      const XMLCh* typeName,
                                                                                      const XMLCh* value,
                                                                                      const DynamicContext* context) {
  return calendarValue<ATGMonthDayOrDerivedImpl>(typeURI, typeName, value, context);
}

RefCountPointer<const ATGMonthOrDerived> DateTestFactory::createGMonthOrDerived(const XMLCh* typeURI,
                                                                                const XMLCh* typeName,
                                                                                const XMLCh* value,
                                                                                const DynamicContext* context) {
  return calendarValue<ATGMonthOrDerivedImpl>(typeURI, typeName, value, context);
}

RefCountPointer<const ATGYearMonthOrDerived> DateTestFactory::createGYearMonthOrDerived(const XMLCh* typeURI,
                                                                                        const XMLCh* typeName,
                                                                                        const XMLCh* value,
                                                                                        const DynamicContext* context) {
  return calendarValue<ATGYearMonthOrDerivedImpl>(typeURI, typeName, value, context);
}

RefCountPointer<const ATGYearOrDerived> DateTestFactory::createGYearOrDerived(const XMLCh* typeURI,
                                                                              const XMLCh* typeName, const XMLCh* value,
                                                                              const DynamicContext* context) {
  return calendarValue<ATGYearOrDerivedImpl>(typeURI, typeName, value, context);
}

// Names the type outright instead of passing null, because the duration class also serves
// xs:duration and year-month durations and has to be told which one is meant.
RefCountPointer<const ATDurationOrDerived> DateTestFactory::createDayTimeDuration(const XMLCh* value,
                                                                                  const DynamicContext* context) {
  return new ATDurationOrDerivedImpl(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, ATDurationOrDerived::fgDT_DAYTIMEDURATION,
                                     value, context);
}

// The numeric constructor takes months before seconds, and both are MAPM, so swapping them would
// compile. Months are zero here and the whole length is in seconds: 90061 stands for 1 day, 1
// hour, 1 minute and 1 second.
RefCountPointer<const ATDurationOrDerived> DateTestFactory::createDayTimeDuration(const MAPM& seconds,
                                                                                  const DynamicContext* context) {
  return new ATDurationOrDerivedImpl(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, ATDurationOrDerived::fgDT_DAYTIMEDURATION,
                                     MAPM(), seconds, context);
}

RefCountPointer<const ATDurationOrDerived> DateTestFactory::createYearMonthDuration(const XMLCh* value,
                                                                                    const DynamicContext* context) {
  return new ATDurationOrDerivedImpl(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, ATDurationOrDerived::fgDT_YEARMONTHDURATION,
                                     value, context);
}

// The mirror image of the seconds overload: the length is in months and the seconds are zero, so
// 14 stands for 1 year and 2 months.
RefCountPointer<const ATDurationOrDerived> DateTestFactory::createYearMonthDuration(const MAPM& months,
                                                                                    const DynamicContext* context) {
  return new ATDurationOrDerivedImpl(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, ATDurationOrDerived::fgDT_YEARMONTHDURATION,
                                     months, MAPM(), context);
}

}  // namespace vt
