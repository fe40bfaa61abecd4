// Numeric literals: kept or frozen numbers, new values at each evaluation, canonical texts for events.
#include <vantor/ast/XQNumericLiteral.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/events/EventHandler.hpp>
#include <vantor/items/Numeric.hpp>
#include <vantor/items/impl/ATDecimalOrDerivedImpl.hpp>
#include <vantor/items/impl/ATDoubleOrDerivedImpl.hpp>
#include <vantor/items/impl/ATFloatOrDerivedImpl.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The items recognise the library's own name constants by address; a pooled
// copy would have them compare the type's name as text at every evaluation.
const XMLCh* schemaConstantOr(const XMLCh* text, XPath2MemoryManager* mm) {
  using XERCES_CPP_NAMESPACE::SchemaSymbols;
  // shareSmallInteger tests typeURI_ and typeName_ by pointer, so an equal text must come back as
  // the constant itself or no literal would pass that test.
  for (const XMLCh* constant : {SchemaSymbols::fgURI_SCHEMAFORSCHEMA, SchemaSymbols::fgDT_INTEGER,
                                SchemaSymbols::fgDT_DECIMAL, SchemaSymbols::fgDT_DOUBLE, SchemaSymbols::fgDT_FLOAT}) {
    if (XERCES_CPP_NAMESPACE::XMLString::equals(text, constant)) return constant;
  }
  // Any other name, such as a user-defined type's, lives in the pool.
  return mm->getPooledString(text);
}

}  // namespace

XQNumericLiteral::XQNumericLiteral(const XMLCh* typeURI, const XMLCh* typeName, const MAPM& value,
                                   AnyAtomicType::AtomicObjectType primitive, XPath2MemoryManager* mm)
  : ASTNodeImpl(NUMERIC_LITERAL, mm),
    typeURI_(schemaConstantOr(typeURI, mm)),
    typeName_(schemaConstantOr(typeName, mm)),
    primitiveType_(primitive) {
  staticAnalysis_.getStaticType() = StaticType::create(primitive);
  // The sign is stored apart because digits_ holds digits only; getValue puts the minus back from
  // it.
  sign_ = value.sign();
  // An inline number is kept as it is. The early return skips the digit buffer, and getValue tells
  // the two forms apart by whether digits_ is null.
  if (value.is_inline()) {
    value_ = value;
    shareSmallInteger(mm);
    return;
  }
  // The exponent form with every digit: [-]d[.ddd]E[-]n.
  const std::string text = value.toString(-1);
  // For "-1.25E-3", `at` becomes 1 and `mark` 5, so the loop collects "125", leaving digitCount_ 3
  // and exponent_ -3.
  std::size_t at = 0;
  if (text[at] == '-') ++at;
  const std::size_t mark = text.find('E', at);
  std::string digits;
  for (std::size_t i = at; i < mark; ++i) {
    if (text[i] != '.') digits += text[i];
  }
  // Parsing starts just past the E, so a minus on the exponent is read with it.
  exponent_ = std::strtoll(text.c_str() + mark + 1, nullptr, 10);
  digitCount_ = static_cast<unsigned int>(digits.size());
  // No terminator is stored, so readers must go by digitCount_.
  digits_ = static_cast<char*>(mm->allocate(digits.size()));
  std::memcpy(digits_, digits.data(), digits.size());
}

// Finds a ready-made item for a plain xs:integer that createResult can hand out at each
// evaluation. Types derived from xs:integer are left out, since the shared item would carry the
// wrong type name.
void XQNumericLiteral::shareSmallInteger(XPath2MemoryManager* mm) {
  using XERCES_CPP_NAMESPACE::SchemaSymbols;
  long long value = 0;
  // The order matters: toInt64 fills `value` before the range tests read it, and those tests keep
  // the narrowing to int below from losing digits.
  if (primitiveType_ != AnyAtomicType::AOT_DECIMAL || typeName_ != SchemaSymbols::fgDT_INTEGER ||
      typeURI_ != SchemaSymbols::fgURI_SCHEMAFORSCHEMA || !value_.is_integer() || !value_.toInt64(value) ||
      value < INT_MIN || value > INT_MAX)
    return;
  // `item` accounts for one reference, so a count above 1 shows that the cache holds the integer
  // too.
  const Item::Ptr item = mm->createInteger(static_cast<int>(value));
  // Past the cache's limit the item is ours alone and would die with `item`.
  if (item->getRefCount() > 1) shared_ = item.get();
}

XQNumericLiteral::~XQNumericLiteral() {
  getMemoryManager()->deallocate(digits_);
}

// Rebuilds a frozen number by writing its text and parsing it again on each call: sign -1, digits
// "125" and exponent -3 give "-1.25E-3".
MAPM XQNumericLiteral::getValue() const {
  if (digits_ == nullptr) return value_;
  std::string text = sign_ < 0 ? "-" : "";
  text += digits_[0];
  // A lone digit gets no point: "7" with exponent 40 becomes "7E40".
  if (digitCount_ > 1) {
    text += '.';
    text.append(digits_ + 1, digitCount_ - 1);
  }
  text += 'E';
  text += std::to_string(exponent_);
  return MAPM(text.c_str());
}

ASTNode* XQNumericLiteral::staticResolution(StaticContext*) {
  return this;
}

ASTNode* XQNumericLiteral::staticTypingImpl(StaticContext*) {
  return this;
}

bool XQNumericLiteral::isDateOrTimeAndHasNoTimezone(StaticContext*) const {
  return false;
}

// The shared item is tried first; otherwise each call makes a new item of the literal's primitive
// type. A primitive type other than these three gives an empty result.
Result XQNumericLiteral::createResult(DynamicContext* context, int) const {
  if (shared_ != nullptr) return Result(Item::Ptr(shared_));
  if (primitiveType_ == AnyAtomicType::AOT_DECIMAL)
    return Result(Item::Ptr(new ATDecimalOrDerivedImpl(typeURI_, typeName_, getValue(), context)));
  if (primitiveType_ == AnyAtomicType::AOT_DOUBLE)
    return Result(Item::Ptr(new ATDoubleOrDerivedImpl(typeURI_, typeName_, getValue(), context)));
  if (primitiveType_ == AnyAtomicType::AOT_FLOAT)
    return Result(Item::Ptr(new ATFloatOrDerivedImpl(typeURI_, typeName_, getValue(), context)));
  return Result();
}

const XMLCh* XQNumericLiteral::canonicalText(DynamicContext* context) const {
  const MAPM value = getValue();
  // Zero has sign 0 and so counts as NUM. Only the double and float branches need the state; the
  // decimal one passes the value alone.
  const Numeric::State state = sign_ < 0 ? Numeric::NEG_NUM : Numeric::NUM;
  if (primitiveType_ == AnyAtomicType::AOT_DOUBLE)
    return Numeric::asDoubleString(state, value, ATDoubleOrDerivedImpl::g_nSignificantDigits, context);
  if (primitiveType_ == AnyAtomicType::AOT_FLOAT)
    return Numeric::asDoubleString(state, value, ATFloatOrDerivedImpl::g_nSignificantDigits, context);
  return Numeric::asDecimalString(value, ATDecimalOrDerivedImpl::g_nSignificantDigits, context);
}

// Sends the literal as one event straight from its text, without creating an item.
EventGenerator::Ptr XQNumericLiteral::generateEvents(EventHandler* events, DynamicContext* context, bool, bool) const {
  events->atomicItemEvent(primitiveType_, canonicalText(context), typeURI_, typeName_);
  return EventGenerator::Ptr();
}
