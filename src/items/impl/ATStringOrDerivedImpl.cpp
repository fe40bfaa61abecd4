// xs:string values: code points, substrings counted in characters, and the
// collation searches of substring-before and substring-after.
#include <vantor/items/impl/ATStringOrDerivedImpl.hpp>

#include "items/impl/ValueUtils.hpp"

#include <vantor/context/Collation.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/Numeric.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/Sequence.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <string>

// Stores a string as UTF-16 and gives it character-wise operations. Two measures run side by side:
// getLength and find count code units, while asCodepoints and substring step through whole
// characters with characterWidth. substring-before and substring-after both rest on find, which
// lets the collation judge each window of the text. Results are new items from the context's
// factory, except where the value itself can be returned.
XERCES_CPP_NAMESPACE_USE

namespace {

bool isHighSurrogate(XMLCh c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(XMLCh c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// Code units of the character at `i` of a text of `length` units: a
// surrogate pair counts as one character.
unsigned int characterWidth(const XMLCh* text, unsigned int i, unsigned int length) {
  // The bound is tested before the next unit is read, so a high surrogate at the end is not looked
  // past. An unpaired surrogate counts as one character.
  return i + 1 < length && isHighSurrogate(text[i]) && isLowSurrogate(text[i + 1]) ? 2 : 1;
}

// position < bound as `Numeric::lessThan` answers it, without making an item
// per position: nothing is below NaN or −INF, everything below INF.
bool positionBelow(long long position, const Numeric& bound) {
  switch (bound.getState()) {
    case Numeric::NaN:
    case Numeric::NEG_INF:
      return false;
    case Numeric::INF:
      return true;
    case Numeric::NEG_NUM:
    case Numeric::NUM:
      // The bound keeps its full precision; it is never narrowed to an integer type.
      return MAPM(position) < bound.asMAPM();
  }
  VANTOR_UNREACHABLE(u"positionBelow of a number in no state");
}

}  // namespace

// value_ is set from what text_ keeps. Members are initialised in the order of their declaration,
// so text_ has to be declared ahead of value_.
ATStringOrDerivedImpl::ATStringOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                             const StaticContext*)
  : value_(text_.keep(value)), typeName_(typeName), typeURI_(typeURI) {}

ATStringOrDerivedImpl::~ATStringOrDerivedImpl() = default;

const XMLCh* ATStringOrDerivedImpl::asString(const DynamicContext*) const {
  return value_;
}

bool ATStringOrDerivedImpl::equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const {
  if (target->getPrimitiveTypeIndex() != AOT_STRING) raiseEqualityNotSupported(u"ATStringOrDerivedImpl::equals");
  // Compares code units exactly; no collation is involved, unlike in the searches below.
  return XMLString::equals(value_, target->asString(context));
}

// Counts code units, not characters: a surrogate pair adds 2. A null text has length 0, which
// keeps the loops below from touching it.
unsigned int ATStringOrDerivedImpl::getLength() const {
  return value_ == nullptr ? 0 : static_cast<unsigned int>(XMLString::stringLen(value_));
}

Result ATStringOrDerivedImpl::asCodepoints(const DynamicContext* context) const {
  const unsigned int length = getLength();
  Sequence codepoints(length, context->getMemoryManager());
  ItemFactory* factory = context->getItemFactory();
  for (unsigned int i = 0; i < length;) {
    const unsigned int width = characterWidth(value_, i, length);
    int codepoint = value_[i];
    // Joins a pair into one code point: D83D DE00 gives 3D * 400 + 200 + 10000 = 1F600, all in
    // hex.
    if (width == 2) codepoint = (value_[i] - 0xD800) * 0x400 + (value_[i + 1] - 0xDC00) + 0x10000;
    codepoints.addItem(factory->createInteger(codepoint, context));
    // Stepping by the width keeps the low half of a pair from being reported again as a code point
    // of its own.
    i += width;
  }
  return Result(codepoints);
}

ATStringOrDerived::Ptr ATStringOrDerivedImpl::substring(const RefCountPointer<const Numeric>& start,
                                                        const RefCountPointer<const Numeric>& length,
                                                        const DynamicContext* context) const {
  ItemFactory* factory = context->getItemFactory();
  const Numeric::Ptr first = start->round(context);
  // end is exclusive, and start and length are rounded separately before they are added. Start 1.5
  // and length 2.6 become 2 and 3, so end is 5 and "12345" yields "234".
  const Numeric::Ptr end = first->add(length->round(context), context);
  const unsigned int units = getLength();
  const Numeric::Ptr total = factory->createInteger(MAPM(static_cast<long long>(units)), context);
  // A shortcut only: total counts code units and so is never below the number of characters. A
  // start between the two passes this test, and the loop then keeps nothing.
  if (first->greaterThan(total, context) || first->greaterThan(end, context))
    return factory->createString(XMLUni::fgZeroLenString, context);

  std::u16string kept;
  // position counts characters from 1 while i counts code units from 0; they drift apart after the
  // first surrogate pair.
  long long position = 1;
  for (unsigned int i = 0; i < units; ++position) {
    const unsigned int width = characterWidth(value_, i, units);
    // A start before the text shortens the result: start -1 and length 3 give end 2, so only
    // position 1 is kept. A NaN end keeps nothing, because no position is below it.
    if (!positionBelow(position, *first) && positionBelow(position, *end)) kept.append(value_ + i, width);
    i += width;
  }
  return factory->createString(kept.c_str(), context);
}

// Returns the code unit index of the first match, or -1. Each window has exactly as many units as
// the search text, so strings that the collation holds equal at different lengths are not found.
long ATStringOrDerivedImpl::find(const ATStringOrDerived::Ptr& search, Collation* collation,
                                 const DynamicContext* context) const {
  const unsigned int n = getLength();
  const unsigned int m = search->getLength();
  if (m > n) return -1;
  const XMLCh* searchText = search->asString(context);
  std::u16string window;
  for (unsigned int i = 0; i + m <= n; ++i) {
    // The window is copied so that the collation gets a terminated text of just these m units.
    window.assign(value_ + i, m);
    if (collation->compare(window.c_str(), searchText) == 0) return static_cast<long>(i);
  }
  return -1;
}

ATStringOrDerived::Ptr ATStringOrDerivedImpl::substringAfter(const ATStringOrDerived::Ptr& search, Collation* collation,
                                                             const DynamicContext* context) const {
  // An empty search text matches before the first character, so everything follows it and the
  // value itself is returned.
  if (search->getLength() == 0) return ATStringOrDerived::Ptr(this);
  const long at = find(search, collation, context);
  // A match is as long in units as the search text, so the rest starts right behind it: "b" in
  // "abcabc" is found at 1 and leaves "cabc".
  const XMLCh* rest = at < 0 ? XMLUni::fgZeroLenString : value_ + at + search->getLength();
  return context->getItemFactory()->createString(rest, context);
}

ATStringOrDerived::Ptr ATStringOrDerivedImpl::substringBefore(const ATStringOrDerived::Ptr& search,
                                                              Collation* collation,
                                                              const DynamicContext* context) const {
  ItemFactory* factory = context->getItemFactory();
  // An empty search text is treated as not found, which gives the empty result without a search.
  const long at = search->getLength() == 0 ? -1 : find(search, collation, context);
  // Covers both no match and a match at the very start, as neither has text before it. Otherwise
  // the index is also the length to keep: a match at 2 keeps units 0 and 1.
  if (at <= 0) return factory->createString(XMLUni::fgZeroLenString, context);
  const std::u16string before(value_, static_cast<std::size_t>(at));
  return factory->createString(before.c_str(), context);
}
