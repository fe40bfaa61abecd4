// The operations implemented once for every atomic value, casting and the cast table among them.
#include <vantor/items/AnyAtomicType.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/events/EventHandler.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Gives atomic values their shared behaviour: default type answers, type tests, event output and
// casting. A cast first asks a table, built at compile time, whether the pair of primitive types
// is allowed. It then turns the value into its string form and lets the context's item factory
// build the target from that text. castAs reports failures as one kind of exception, while
// castable runs the same conversion and answers with a boolean.
XERCES_CPP_NAMESPACE_USE

const XMLCh AnyAtomicType::fgDT_ANYATOMICTYPE[] = u"anyAtomicType";

bool AnyAtomicType::isNode() const {
  return false;
}

bool AnyAtomicType::isAtomicValue() const {
  return true;
}

bool AnyAtomicType::isFunction() const {
  return false;
}

bool AnyAtomicType::isNumericValue() const {
  return false;
}

bool AnyAtomicType::isDateOrTimeTypeValue() const {
  return false;
}

// Primitive types all belong to the XML Schema namespace, whatever namespace the value's own type
// has.
const XMLCh* AnyAtomicType::getPrimitiveTypeURI() const {
  return SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
}

void AnyAtomicType::generateEvents(EventHandler* events, const DynamicContext* context, bool, bool) const {
  events->atomicItemEvent(getPrimitiveTypeIndex(), asString(context), getTypeURI(), getTypeName());
}

// Compares the pointer, not the characters: a different string with the same text gets null.
void* AnyAtomicType::getInterface(const XMLCh* interfaceName) const {
  return interfaceName == Item::gVantor ? const_cast<AnyAtomicType*>(this) : nullptr;
}

void AnyAtomicType::typeToBuffer(DynamicContext*, XMLBuffer& buffer) const {
  // XMLBuffer::append ignores null and empty texts.
  const XMLCh* uri = getTypeURI();
  // Writes "{uri}name". A null URI leaves out the braces as well, but an empty one gives "{}name".
  if (uri != nullptr) {
    buffer.append(u'{');
    buffer.append(uri);
    buffer.append(u'}');
  }
  buffer.append(getTypeName());
}

// Asks for exactly this type; isInstanceOfType also accepts a type it is derived from.
bool AnyAtomicType::isOfType(const XMLCh* typeURI, const XMLCh* typeName, const DynamicContext*) const {
  return XMLString::equals(getTypeName(), typeName) && XMLString::equals(getTypeURI(), typeURI);
}

bool AnyAtomicType::isInstanceOfType(const XMLCh* typeURI, const XMLCh* typeName, const StaticContext* context) const {
  return context->isTypeOrDerivedFromType(getTypeURI(), getTypeName(), typeURI, typeName);
}

// Allows each ordered pair, a type with itself included: three types fill nine cells.
constexpr void AnyAtomicType::CastTable::allowAmong(const AtomicObjectType* types, int count) {
  for (int i = 0; i < count; ++i)
    for (int j = 0; j < count; ++j) allow(types[i], types[j]);
}

// Fills the rows by source type and the columns by target type. Each type can be cast to itself,
// to string and to untypedAtomic; the groups below add the rest.
constexpr AnyAtomicType::CastTable::CastTable() {
  for (int t = 0; t < NumAtomicObjectTypes; ++t) {
    const auto type = static_cast<AtomicObjectType>(t);
    allow(type, type);
    allow(type, AOT_STRING);
    allow(type, AOT_UNTYPED_ATOMIC);
    // These two can become strings, but the table has no way back from string or untypedAtomic.
    if (type == AOT_NOTATION || type == AOT_QNAME) continue;
    allow(AOT_STRING, type);
    allow(AOT_UNTYPED_ATOMIC, type);
  }
  // Boolean is grouped with the numbers, so it converts to and from each of them.
  const AtomicObjectType numbers[] = {AOT_BOOLEAN, AOT_DECIMAL, AOT_DOUBLE, AOT_FLOAT};
  allowAmong(numbers, 4);
  const AtomicObjectType durations[] = {AOT_DURATION, AOT_DAY_TIME_DURATION, AOT_YEAR_MONTH_DURATION};
  allowAmong(durations, 3);
  const AtomicObjectType parts[] = {AOT_DATE, AOT_G_YEAR_MONTH, AOT_G_YEAR, AOT_G_MONTH_DAY, AOT_G_DAY, AOT_G_MONTH};
  // These casts only drop parts of a value, so they run one way: a date gives a gYear, but a gYear
  // gives no date.
  for (AtomicObjectType part : parts) allow(AOT_DATE_TIME, part);
  // Kept out of `parts` because that list also serves date, which has no time to give.
  allow(AOT_DATE_TIME, AOT_TIME);
  for (AtomicObjectType part : parts) allow(AOT_DATE, part);
  allow(AOT_DATE, AOT_DATE_TIME);
  allow(AOT_BASE64_BINARY, AOT_HEX_BINARY);
  allow(AOT_HEX_BINARY, AOT_BASE64_BINARY);
}

constexpr AnyAtomicType::CastTable AnyAtomicType::staticCastTable;

bool AnyAtomicType::castIsSupported(AtomicObjectType targetIndex, const DynamicContext*) const {
  return staticCastTable.getCell(getPrimitiveTypeIndex(), targetIndex);
}

// Does not consult castIsSupported, so a caller who needs the table's answer must ask first. The
// null names mean the primitive type itself.
AnyAtomicType::Ptr AnyAtomicType::castAs(AtomicObjectType targetIndex, const DynamicContext* context) const {
  return castAsNoCheck(targetIndex, nullptr, nullptr, context);
}

AnyAtomicType::Ptr AnyAtomicType::castAs(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                         const XMLCh* targetTypeName, const DynamicContext* context) const {
  if (castIsSupported(targetIndex, context)) return castAsNoCheck(targetIndex, targetTypeURI, targetTypeName, context);
  // The caller gave no type name, so the factory fills in both name and URI for the message.
  if (targetTypeName == nullptr)
    context->getItemFactory()->getPrimitiveTypeName(targetIndex, targetTypeURI, targetTypeName);
  // XMLBuffer::append ignores null and empty texts; the braces always stand.
  XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
  reason.append(u"Casting from {");
  reason.append(getTypeURI());
  reason.append(u"}");
  reason.append(getTypeName());
  reason.append(u" to {");
  reason.append(targetTypeURI);
  reason.append(u"}");
  reason.append(targetTypeName);
  reason.append(u" is not supported [err:XPTY0004]");
  VANTOR_RAISE(XPath2TypeCastException, u"AnyAtomicType::castAs", reason.getRawBuffer(), nullptr);
}

AnyAtomicType::Ptr AnyAtomicType::castAsNoCheck(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                                const XMLCh* targetTypeName, const DynamicContext* context) const {
  // Callers of castAs see these three failures as XPath2TypeCastException; exceptions of other
  // kinds pass through unchanged.
  try {
    return castAsInternal(targetIndex, targetTypeURI, targetTypeName, context);
  } catch (const TypeNotFoundException& e) {
    VANTOR_RAISE(XPath2TypeCastException, u"AnyAtomicType::castAs", e.getReason(), nullptr);
  } catch (const NamespaceLookupException& e) {
    VANTOR_RAISE(XPath2TypeCastException, u"AnyAtomicType::castAs", e.getReason(), nullptr);
  } catch (const InvalidLexicalSpaceException& e) {
    const AtomicObjectType source = getPrimitiveTypeIndex();
    const XMLCh* reason = e.getReason();
    // From a string or untyped value, the text itself was wrong. If source and target share a
    // primitive type, the text was already valid for it, so a facet of the derived type must have
    // refused it. In other cases the validator's own reason is kept.
    if (source == AOT_UNTYPED_ATOMIC || source == AOT_ANY_SIMPLE_TYPE || source == AOT_STRING)
      reason = u"Invalid lexical value [err:FORG0001]";
    else if (source == targetIndex)
      reason = u"Value does not conform to facets [err:FORG0001]";
    VANTOR_RAISE(XPath2TypeCastException, u"AnyAtomicType::castAs", reason, nullptr);
  }
}

// Does the whole conversion and throws the result away, so it costs as much as the cast. It calls
// castAsInternal directly, which is why the untranslated exceptions are caught here. A kind not
// listed still reaches the caller.
bool AnyAtomicType::castable(AtomicObjectType targetIndex, const XMLCh* targetTypeURI, const XMLCh* targetTypeName,
                             const DynamicContext* context) const {
  if (!castIsSupported(targetIndex, context)) return false;
  try {
    castAsInternal(targetIndex, targetTypeURI, targetTypeName, context);
  } catch (const IllegalArgumentException&) {
    return false;
  } catch (const XPath2TypeCastException&) {
    return false;
  } catch (const TypeNotFoundException&) {
    return false;
  } catch (const InvalidLexicalSpaceException&) {
    return false;
  } catch (const NamespaceLookupException&) {
    return false;
  }
  return true;
}

// Converts by way of the string form: a decimal 1 becomes "1", which is then read as the target
// type. A null type name selects the factory call for the primitive type.
AnyAtomicType::Ptr AnyAtomicType::castAsInternal(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                                 const XMLCh* targetTypeName, const DynamicContext* context) const {
  ItemFactory* factory = context->getItemFactory();
  const XMLCh* text = asString(context);
  if (targetTypeName == nullptr) return factory->createDerivedFromAtomicType(targetIndex, text, context);
  return factory->createDerivedFromAtomicType(targetIndex, targetTypeURI, targetTypeName, text, context);
}
