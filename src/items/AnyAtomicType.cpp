// The operations implemented once for every atomic value.
#include <vantor/items/AnyAtomicType.hpp>

#include <vantor/context/StaticContext.hpp>
#include <vantor/events/EventHandler.hpp>
#include <vantor/exceptions/XQException.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

XERCES_CPP_NAMESPACE_USE

const XMLCh AnyAtomicType::fgDT_ANYATOMICTYPE[] = u"anyAtomicType";

AnyAtomicType::~AnyAtomicType() = default;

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

const XMLCh* AnyAtomicType::getPrimitiveTypeURI() const {
  return SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
}

void AnyAtomicType::generateEvents(EventHandler* events, const DynamicContext* context, bool, bool) const {
  events->atomicItemEvent(getPrimitiveTypeIndex(), asString(context), getTypeURI(), getTypeName());
}

void* AnyAtomicType::getInterface(const XMLCh* interfaceName) const {
  return interfaceName == Item::gVantor ? const_cast<AnyAtomicType*>(this) : nullptr;
}

void AnyAtomicType::typeToBuffer(DynamicContext*, XMLBuffer& buffer) const {
  // XMLBuffer::append ignores null and empty texts.
  const XMLCh* uri = getTypeURI();
  if (uri != nullptr) {
    buffer.append(u'{');
    buffer.append(uri);
    buffer.append(u'}');
  }
  buffer.append(getTypeName());
}

bool AnyAtomicType::isOfType(const XMLCh* typeURI, const XMLCh* typeName, const DynamicContext*) const {
  return XMLString::equals(getTypeName(), typeName) && XMLString::equals(getTypeURI(), typeURI);
}

bool AnyAtomicType::isInstanceOfType(const XMLCh* typeURI, const XMLCh* typeName, const StaticContext* context) const {
  return context->isTypeOrDerivedFromType(getTypeURI(), getTypeName(), typeURI, typeName);
}

bool AnyAtomicType::castable(AtomicObjectType, const XMLCh*, const XMLCh*, const DynamicContext*) const {
  VANTOR_UNREACHABLE(u"AnyAtomicType::castable needs the cast table");
}

AnyAtomicType::Ptr AnyAtomicType::castAsInternal(AtomicObjectType, const XMLCh*, const XMLCh*,
                                                 const DynamicContext*) const {
  VANTOR_UNREACHABLE(u"AnyAtomicType::castAsInternal needs the cast table");
}
