// What the three numeric kinds share: ordering across kinds with the float
// and double limits, canonical decimal and double texts, and the numeric casts.
#include <vantor/items/Numeric.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/ATDoubleOrDerived.hpp>
#include <vantor/items/ATFloatOrDerived.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

// Orders, prints and casts numbers given as a State and an MAPM value, where the state carries
// what MAPM cannot: NaN, the infinities and the sign of zero. Equality and the less and greater
// tests bring copies of the operands within the limits of the wider binary kind before ordering
// them. Texts are built in a NumberText, then kept with the value itself or, if its place is
// taken, in the context's pool. Casts branch on the target's primitive index and leave other
// targets to AnyAtomicType.
XERCES_CPP_NAMESPACE_USE

const XMLCh Numeric::PosZero_string[] = u"0";
const XMLCh Numeric::NegZero_string[] = u"-0";
const XMLCh Numeric::NegINF_string[] = u"-INF";
const XMLCh Numeric::INF_string[] = u"INF";
const XMLCh Numeric::NAN_string[] = u"NAN";
const XMLCh Numeric::NaN_string[] = u"NaN";

namespace {

const char floatMax[] = "3.4028235e+38";
// The minima are the smallest normal numbers, so checkLimits turns smaller magnitudes, subnormals
// included, into zero.
const char floatMin[] = "1.1754944e-38";
const char doubleMax[] = "1.7976931348623157e+308";
const char doubleMin[] = "2.2250738585072014e-308";
// Half a unit in the last place above the largest finite value: binary
// arithmetic rounds anything below it back to that value, and only from here on to infinity.
const char floatOverflow[] = "340282356779733661637539395458142568448";
const char doubleOverflow[] =
    "17976931348623158079372897140530341507993413271003782693617377898044496829276475094664901797758720709633028641669"
    "28879109465555478519404026306574886715058206819089020007083836762738548458177115317644757302700698555713669596228"
    "42914819860834936475292719074168444365510704342711559699508093042880177904174497792";

// Good up to n = 18, since 10^19 does not fit in a long long; n of zero or less gives 1.
constexpr long long pow10(long long n) {
  long long p = 1;
  while (n-- > 0) p *= 10;
  return p;
}
// Digits of the texts written without the number class's own (heap) texts.
constexpr long long shortDigits = 18;

// The limits are read only at the boundary exponent, which is rare.
void checkLimits(Numeric::State& state, MAPM& value, long long maxExponent, const char* max, const char* overflowAt,
                 const char* min) {
  // NaN, the infinities and zero pass through unchanged, so negative zero keeps its state.
  if ((state != Numeric::NEG_NUM && state != Numeric::NUM) || value.sign() == 0) return;
  const long long e = value.exponent();
  // The exponent is that of the leading digit. For float, 1e39 has exponent 39 > 38 and turns
  // infinite without the limit text being parsed.
  if (e > maxExponent || (e == maxExponent && value.abs() >= MAPM(overflowAt))) {
    state = state == Numeric::NEG_NUM ? Numeric::NEG_INF : Numeric::INF;
    value = MAPM();
    return;
  }
  // Here the value lies between the largest finite number and the overflow point. For float,
  // 3.40282355e+38 is above 3.4028235e+38 but below 3.4028235677…e+38, so it drops back to
  // 3.4028235e+38.
  if (e == maxExponent && value.abs() > MAPM(max)) {
    value = value.sign() < 0 ? -MAPM(max) : MAPM(max);
    return;
  }
  // One exponent serves both ends because the minima have the negated exponents of the maxima, -38
  // and -308. The state is left alone, so a negative value that underflows becomes negative zero.
  const bool underflow = e < -maxExponent || (e == -maxExponent && value.abs() < MAPM(min));
  if (underflow) value = MAPM();
}

// Negative zero orders as positive zero.
Numeric::State orderState(Numeric::State state, const MAPM& value) {
  return state == Numeric::NEG_NUM && value.sign() == 0 ? Numeric::NUM : state;
}

// Only the sign of the result has meaning. Two equal infinities give 0, and so do two NaNs, so a
// caller that wants NaN unordered must test for it first.
int compareStates(Numeric::State s, const MAPM& a, Numeric::State t, const MAPM& b) {
  s = orderState(s, a);
  t = orderState(t, b);
  // Differing states are ordered by their enum values, so State must list negative infinity,
  // negative numbers, other numbers and positive infinity in ascending order.
  if (s != t) return static_cast<int>(s) - static_cast<int>(t);
  if (s == Numeric::NEG_NUM || s == Numeric::NUM) return a.compare(b);
  return 0;
}

// Compares two values within the limits of the wider of their kinds; false
// when either is NaN (the values are unordered).
bool compareWithinLimits(const Numeric& a, const Numeric& b, int& result) {
  const AnyAtomicType::AtomicObjectType ka = a.getPrimitiveTypeIndex();
  const AnyAtomicType::AtomicObjectType kb = b.getPrimitiveTypeIndex();
  // Two exact values: no NaN, no infinity, no binary limits, no copies.
  if (ka == AnyAtomicType::AOT_DECIMAL && kb == AnyAtomicType::AOT_DECIMAL) {
    result = a.asMAPM().compare(b.asMAPM());
    return true;
  }
  if (a.isNaN() || b.isNaN()) return false;
  Numeric::State sa = a.getState();
  Numeric::State sb = b.getState();
  // Copies, because the limit checks overwrite both state and value.
  MAPM va = a.asMAPM();
  MAPM vb = b.asMAPM();
  // If either side is a double, both get the double limits, even when the other is a float. A
  // decimal 1e39 compared with a float infinity becomes infinite under the float limits, and the
  // two are equal.
  if (ka == AnyAtomicType::AOT_DOUBLE || kb == AnyAtomicType::AOT_DOUBLE) {
    Numeric::checkDoubleLimits(sa, va);
    Numeric::checkDoubleLimits(sb, vb);
  } else if (ka == AnyAtomicType::AOT_FLOAT || kb == AnyAtomicType::AOT_FLOAT) {
    Numeric::checkFloatLimits(sa, va);
    Numeric::checkFloatLimits(sb, vb);
  }
  result = compareStates(sa, va, sb, vb);
  return true;
}

// The stack buffer is not terminated, so the length has to go along with it.
const XMLCh* poolText(const char* text, std::size_t length, const StaticContext* context) {
  XPath2MemoryManager* mm = context->getMemoryManager();
  XMLCh shortText[64];
  if (length < sizeof shortText / sizeof shortText[0]) {
    std::copy(text, text + length, shortText);
    return mm->getPooledString(shortText, static_cast<unsigned int>(length));
  }
  const std::u16string wide(text, text + length);
  return mm->getPooledString(wide.c_str(), static_cast<unsigned int>(length));
}

// A canonical text in the making: one of the fixed texts, or characters in
// `shortText` or `longText`.
struct NumberText {
  const XMLCh* fixed = nullptr;
  // Points into this object's own shortText or longText, so a copy would still point at the
  // original's buffer; pass it by reference.
  const char* data = nullptr;
  std::size_t size = 0;
  char shortText[32];
  std::string longText;

  void setLong(std::string text) {
    // The pointer is taken after the move, since moving a short string can relocate its
    // characters.
    longText = std::move(text);
    data = longText.data();
    size = longText.size();
  }
};

const XMLCh* pooled(const NumberText& text, const StaticContext* context) {
  return text.fixed != nullptr ? text.fixed : poolText(text.data, text.size, context);
}

// The exact text of a value of at most 18 digits with at most `precision`
// fraction digits, written without touching the heap; false otherwise.
bool shortDecimalText(const MAPM& value, int precision, char (&out)[32], std::size_t& length) {
  const long long digits = value.significant_digits();
  const long long exponent = value.exponent();
  // 12.5 has 3 digits and exponent 1, giving fraction 1 and whole 2. 0.05 has 1 digit and exponent
  // -2, giving fraction 2 and whole 1. 1200 has 2 digits and exponent 3, giving fraction 0 and
  // whole 4.
  const long long fraction = std::max(digits - 1 - exponent, 0LL);
  const long long whole = std::max(exponent + 1, 1LL);
  // More fraction digits than the precision would need rounding, which is left to longDecimalText.
  // The cap of 18 digits keeps the scaled value below 10^18, within 64 bits.
  if (fraction > precision || whole + fraction > shortDigits) return false;

  MAPM scaled = value.abs();
  // Shifts the point out, so 12.5 becomes the integer 125.
  if (fraction > 0) scaled = scaled * MAPM(pow10(fraction));
  MAPM high, low;
  scaled.integer_div_rem(MAPM(pow10(9)), high, low);
  // Both halves are below 10^9, so their doubles are exact.
  const auto magnitude = static_cast<std::uint64_t>(high.toDouble()) * static_cast<std::uint64_t>(pow10(9)) +
                         static_cast<std::uint64_t>(low.toDouble());
  char digitText[24];
  const auto count =
      static_cast<long long>(std::to_chars(digitText, digitText + sizeof digitText, magnitude).ptr - digitText);

  // A sign, a point and 18 digits make at most 20 characters, so out has room.
  char* p = out;
  if (value.sign() < 0) *p++ = '-';
  if (fraction == 0) {
    p = std::copy(digitText, digitText + count, p);
  } else if (count > fraction) {
    // 125 with one fraction digit has count 3, and splits into 12 and 5.
    p = std::copy(digitText, digitText + (count - fraction), p);
    *p++ = '.';
    p = std::copy(digitText + (count - fraction), digitText + count, p);
  } else {
    *p++ = '0';
    *p++ = '.';
    // Puts back the zeros that scaling dropped: 0.05 became 5, so count is 1, fraction is 2 and
    // one zero goes in before the 5.
    p = std::fill_n(p, fraction - count, '0');
    p = std::copy(digitText, digitText + count, p);
  }
  length = static_cast<std::size_t>(p - out);
  return true;
}

std::string longDecimalText(const MAPM& value, int precision) {
  const long long fraction = std::max(value.significant_digits() - 1 - value.exponent(), 0LL);
  if (fraction == 0) return value.toIntegerString();
  // The value has no more fraction digits than allowed, so this text is exact.
  if (fraction <= precision) return value.toFixPtString(static_cast<int>(fraction));
  std::string text = value.toFixPtString(precision);
  const std::size_t last = text.find_last_not_of('0');
  // Drops trailing zeros, and the point too when nothing follows it: 2.500 becomes 2.5 and 2.000
  // becomes 2.
  text.erase(text[last] == '.' ? last : last + 1);
  return text;
}

// The exponent form's value and digits after the point. The 7 and 16 digit
// settings print the nearest binary float or double through "%.*G" first, so
// that the text shows what a binary number of that width would.
MAPM exponentFormValue(const MAPM& value, int precision, int& places) {
  const long long digits = value.significant_digits();
  if (precision == 7 || precision == 16) {
    const double binary = value.toDouble();
    // A value beyond the range of double turns infinite or zero here and takes the decimal
    // rounding below instead.
    if (std::isfinite(binary) && binary != 0.0) {
      // Asks for no more digits than the value has, so 1.5e10 prints as 1.5E+10 without binary
      // noise.
      const int width = static_cast<int>(std::min<long long>(digits, precision == 7 ? 8 : 17));
      char printed[48];
      std::snprintf(printed, sizeof printed, "%.*G", width, binary);
      MAPM shown(printed);
      // The canonical form needs at least one digit after the point, so a lone digit such as 1E+10
      // still gets one place.
      places = static_cast<int>(std::max<long long>(shown.significant_digits() - 1, 1));
      return shown;
    }
  }
  // Places count the digits after the mantissa's first digit, hence digits - 1.
  places = static_cast<int>(std::max<long long>(std::min<long long>(precision, digits - 1), 1));
  // The rounding may end the mantissa in zeros (3.0549011701335000…E83),
  // which the canonical form drops down to one digit after the point.
  const MAPM rounded = value.round(places);
  places = static_cast<int>(std::max<long long>(std::min<long long>(places, rounded.significant_digits() - 1), 1));
  return rounded;
}

}  // namespace

bool Numeric::isNumericValue() const {
  return true;
}

// A target that is not numeric raises XPTY0004 instead of giving false. NaN equals nothing, itself
// included.
bool Numeric::equals(const AnyAtomicType::Ptr& target, const DynamicContext*) const {
  if (!target->isNumericValue()) {
    VANTOR_RAISE(IllegalArgumentException, u"Numeric::equals",
                 u"Equality operator for given types not supported [err:XPTY0004]", nullptr);
  }
  int result = 0;
  return compareWithinLimits(*this, static_cast<const Numeric&>(*target), result) && result == 0;
}

// False also means unordered: with a NaN operand both this and greaterThan are false, so a false
// result does not imply greater or equal.
bool Numeric::lessThan(const Numeric::Ptr& other, const DynamicContext*) const {
  int result = 0;
  return compareWithinLimits(*this, *other, result) && result < 0;
}

bool Numeric::greaterThan(const Numeric::Ptr& other, const DynamicContext*) const {
  int result = 0;
  return compareWithinLimits(*this, *other, result) && result > 0;
}

// Unlike the tests above, this applies no float or double limits and treats two NaNs as equal, so
// every pair gets an order.
int Numeric::compare(const Numeric::Ptr& other, const DynamicContext*) const {
  return compareStates(getState(), asMAPM(), other->getState(), other->asMAPM());
}

bool Numeric::isInteger() const {
  return asMAPM().is_integer();
}

double Numeric::asDouble() const {
  switch (getState()) {
    case NEG_INF:
      return -std::numeric_limits<double>::infinity();
    case INF:
      return std::numeric_limits<double>::infinity();
    case NaN:
      return std::numeric_limits<double>::quiet_NaN();
    case NEG_NUM:
    case NUM:
      return asMAPM().toDouble();
  }
  VANTOR_UNREACHABLE(u"Numeric::asDouble of a value in no state");
}

// Drops the fraction and saturates: -2.7 gives -2, 1e12 gives INT_MAX and NaN gives 0.
int Numeric::asInt() const {
  const double value = std::trunc(asDouble());
  // Converting a double outside the int range is undefined: test first.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

namespace {

void decimalText(const MAPM& value, int precision, NumberText& out) {
  // A false return means nothing usable was written, and the slower path then fills longText.
  if (shortDecimalText(value, precision, out.shortText, out.size)) {
    out.data = out.shortText;
    return;
  }
  out.setLong(longDecimalText(value, precision));
}

// Prints the state and value as given; limits are the caller's task, as in the member
// asDoubleString.
void doubleText(Numeric::State state, const MAPM& value, int precision, NumberText& out) {
  switch (state) {
    case Numeric::NEG_INF:
      out.fixed = Numeric::NegINF_string;
      return;
    case Numeric::INF:
      out.fixed = Numeric::INF_string;
      return;
    case Numeric::NaN:
      out.fixed = Numeric::NaN_string;
      return;
    case Numeric::NEG_NUM:
    case Numeric::NUM:
      break;
  }
  // The MAPM zero has no sign, so only the state tells -0 from 0.
  if (value.sign() == 0) {
    out.fixed = state == Numeric::NEG_NUM ? Numeric::NegZero_string : Numeric::PosZero_string;
    return;
  }
  // 10^-6 <= |x| < 10^6 is written as a decimal.
  const long long exponent = value.exponent();
  // 0.000001 has exponent -6 and is written as a decimal; 1000000 has exponent 6 and takes the
  // exponent form.
  if (exponent >= -6 && exponent < 6) {
    decimalText(value, precision, out);
    return;
  }
  int places = 0;
  const MAPM shown = exponentFormValue(value, precision, places);
  out.setLong(shown.toString(places));
}

// Decimal and double texts of one value are kept apart.
constexpr int doubleTextTag = 1 << 20;

}  // namespace

// The value's own text, kept with it: a context's pool would hold every
// distinct number for the context's whole life.
const XMLCh* Numeric::keepText(const char* text, std::size_t length, int tag, const StaticContext* context) const {
  // keep returns null when the value already holds a text. That one may be in use by earlier
  // callers, so it is not replaced and the new text goes to the pool.
  if (const XMLCh* kept = text_.keep(text, length, tag)) return kept;
  return poolText(text, length, context);
}

const XMLCh* Numeric::asDecimalString(int precision, const StaticContext* context) const {
  // The precision is the tag, which keeps texts of different precisions apart.
  if (const XMLCh* kept = text_.find(precision)) return kept;
  NumberText made;
  decimalText(asMAPM(), precision, made);
  return keepText(made.data, made.size, precision, context);
}

const XMLCh* Numeric::asDoubleString(int precision, const StaticContext* context) const {
  if (const XMLCh* kept = text_.find(doubleTextTag + precision)) return kept;
  // Works on copies: the limits shape only the text, and the stored value stays as it is.
  State state = getState();
  MAPM value = asMAPM();
  if (getPrimitiveTypeIndex() == AOT_DOUBLE)
    checkDoubleLimits(state, value);
  else if (getPrimitiveTypeIndex() == AOT_FLOAT)
    checkFloatLimits(state, value);
  NumberText made;
  doubleText(state, value, precision, made);
  // The fixed texts are static, so they leave the value's single text place free.
  if (made.fixed != nullptr) return made.fixed;
  return keepText(made.data, made.size, doubleTextTag + precision, context);
}

const XMLCh* Numeric::asDecimalString(const MAPM& value, int precision, const StaticContext* context) {
  NumberText made;
  decimalText(value, precision, made);
  return pooled(made, context);
}

void Numeric::appendDecimalString(const MAPM& value, int precision, XMLBuffer& buffer) {
  NumberText made;
  decimalText(value, precision, made);
  // decimalText sets data and never fixed, so reading data needs no test. Nothing is added to a
  // pool.
  for (std::size_t i = 0; i < made.size; ++i) buffer.append(static_cast<XMLCh>(made.data[i]));
}

const XMLCh* Numeric::asDoubleString(State state, const MAPM& value, int precision, const StaticContext* context) {
  NumberText made;
  doubleText(state, value, precision, made);
  return pooled(made, context);
}

void Numeric::checkFloatLimits(State& state, MAPM& value) {
  checkLimits(state, value, 38, floatMax, floatOverflow, floatMin);
}

void Numeric::checkDoubleLimits(State& state, MAPM& value) {
  checkLimits(state, value, 308, doubleMax, doubleOverflow, doubleMin);
}

namespace {

bool isXSName(const XMLCh* uri, const XMLCh* name, const XMLCh* expected) {
  return XMLString::equals(uri, SchemaSymbols::fgURI_SCHEMAFORSCHEMA) && XMLString::equals(name, expected);
}

AnyAtomicType::Ptr castToDecimal(const Numeric& value, const XMLCh* typeURI, const XMLCh* typeName,
                                 const DynamicContext* context) {
  // Decimal has no counterpart for these values, so this test must come before asMAPM is used.
  if (value.isNaN() || value.isInfinite()) {
    VANTOR_RAISE(IllegalArgumentException, u"Numeric::castAsInternal",
                 u"Special values like NaN, INF or -INF cannot be cast to decimal [err:FOCA0002]", nullptr);
  }
  ItemFactory* factory = context->getItemFactory();
  // A null type name asks for the plain primitive type.
  if (typeName == nullptr) return factory->createDecimal(value.asMAPM(), context);
  if (!context->isTypeOrDerivedFromType(typeURI, typeName, SchemaSymbols::fgURI_SCHEMAFORSCHEMA,
                                        SchemaSymbols::fgDT_INTEGER)) {
    return factory->createDecimalOrDerived(typeURI, typeName, value.asMAPM(), context);
  }
  const MAPM& v = value.asMAPM();
  // Integer targets cut toward zero: -2.5 goes through ceil to -2, and 2.5 through floor to 2.
  const MAPM truncated = v.sign() < 0 ? v.ceil() : v.floor();
  if (isXSName(typeURI, typeName, SchemaSymbols::fgDT_INTEGER)) return factory->createInteger(truncated, context);
  return factory->createDecimalOrDerived(typeURI, typeName, truncated, context);
}

// The special values and negative zero go through their fixed texts.
const XMLCh* specialText(const Numeric& value) {
  switch (value.getState()) {
    case Numeric::NEG_INF:
      return Numeric::NegINF_string;
    case Numeric::INF:
      return Numeric::INF_string;
    case Numeric::NaN:
      return Numeric::NaN_string;
    case Numeric::NEG_NUM:
      // Passing the MAPM on would lose the sign of -0, so the text carries it; -5 returns null and
      // is cast as a number.
      return value.asMAPM().sign() == 0 ? Numeric::NegZero_string : nullptr;
    case Numeric::NUM:
      return nullptr;
  }
  VANTOR_UNREACHABLE(u"Numeric::castAsInternal of a value in no state");
}

AnyAtomicType::Ptr castToFloat(const Numeric& value, const XMLCh* typeURI, const XMLCh* typeName,
                               const DynamicContext* context) {
  ItemFactory* factory = context->getItemFactory();
  // Tested first, because the numeric calls below pass only the MAPM, which cannot express NaN, an
  // infinity or -0.
  if (const XMLCh* text = specialText(value)) return factory->createFloatOrDerived(typeURI, typeName, text, context);
  if (typeName == nullptr) return factory->createFloat(value.asMAPM(), context);
  return factory->createFloatOrDerived(typeURI, typeName, value.asMAPM(), context);
}

AnyAtomicType::Ptr castToDouble(const Numeric& value, const XMLCh* typeURI, const XMLCh* typeName,
                                const DynamicContext* context) {
  ItemFactory* factory = context->getItemFactory();
  if (const XMLCh* text = specialText(value)) return factory->createDoubleOrDerived(typeURI, typeName, text, context);
  if (typeName == nullptr) return factory->createDouble(value.asMAPM(), context);
  return factory->createDoubleOrDerived(typeURI, typeName, value.asMAPM(), context);
}

AnyAtomicType::Ptr castToBoolean(const Numeric& value, const XMLCh* typeURI, const XMLCh* typeName,
                                 const DynamicContext* context) {
  if (typeName == nullptr) {
    typeURI = SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
    typeName = SchemaSymbols::fgDT_BOOLEAN;
  }
  // Zero of either sign and NaN are false; other values, the infinities included, are true.
  const bool truth = !(value.isZero() || value.isNaN());
  return context->getItemFactory()->createBooleanOrDerived(typeURI, typeName, truth, context);
}

}  // namespace

// Picks the cast by the target's primitive index, so a derived target takes the path of its
// primitive and is told apart there by its URI and name.
AnyAtomicType::Ptr Numeric::castAsInternal(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                           const XMLCh* targetTypeName, const DynamicContext* context) const {
  if (targetIndex == AOT_DECIMAL) return castToDecimal(*this, targetTypeURI, targetTypeName, context);
  if (targetIndex == AOT_FLOAT) return castToFloat(*this, targetTypeURI, targetTypeName, context);
  if (targetIndex == AOT_DOUBLE) return castToDouble(*this, targetTypeURI, targetTypeName, context);
  if (targetIndex == AOT_BOOLEAN) return castToBoolean(*this, targetTypeURI, targetTypeName, context);
  return AnyAtomicType::castAsInternal(targetIndex, targetTypeURI, targetTypeName, context);
}
