// Base64 and hexadecimal values: equality, order and the cast between the
// two encodings, for both classes at once.
#include <vantor/items/impl/ATBinaryImpl.hpp>

#include "items/impl/ValueUtils.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/impl/ATBase64BinaryOrDerivedImpl.hpp>
#include <vantor/items/impl/ATHexBinaryOrDerivedImpl.hpp>

#include <xercesc/util/XMLString.hpp>

#include <string>

// Gives the base64 and hexadecimal classes their common behaviour through one template. Self
// supplies what differs: the operation name for errors, the counterpart type Other, and reencode.
// Comparison works on the stored texts, so a derived class must hand its constructor a canonical
// text.
XERCES_CPP_NAMESPACE_USE

#define BINARY_TEMPLATE template <class Interface, class Self, AnyAtomicTypeEnums::AtomicObjectType Kind>
#define BINARY ATBinaryImpl<Interface, Self, Kind>

BINARY_TEMPLATE
BINARY::~ATBinaryImpl() = default;

BINARY_TEMPLATE
bool BINARY::equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const {
  // Values of the two encodings are not comparable directly; one must first be cast to the other's
  // type.
  if (target->getPrimitiveTypeIndex() != Kind) raiseEqualityNotSupported(Self::equalsOperation());
  return compare(target, context) == 0;
}

BINARY_TEMPLATE
int BINARY::compare(const AnyAtomicType::Ptr& other, const DynamicContext* context) const {
  return XMLString::compareString(value_, other->asString(context));
}

BINARY_TEMPLATE
AnyAtomicType::Ptr BINARY::castAsInternal(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                          const XMLCh* targetTypeName, const DynamicContext* context) const {
  typedef typename Self::Other Other;
  // Just the cast to the counterpart encoding is done here; a cast to the value's own type also
  // goes to the base class.
  if (targetIndex != Other::getTypeIndex())
    return AnyAtomicType::castAsInternal(targetIndex, targetTypeURI, targetTypeName, context);
  // Kept in a local so that the characters stay valid while the new value is constructed from
  // them.
  const std::u16string text = Self::reencode(value_, context->getMemoryManager());
  targetTypeOrPrimitive(targetTypeURI, targetTypeName, Other::getPrimitiveName());
  return new Other(targetTypeURI, targetTypeName, text.c_str(), context);
}

#undef BINARY
#undef BINARY_TEMPLATE

// The member definitions live in this source file, so other files link against these two
// instantiations; a further binary type would need its own.
template class ATBinaryImpl<ATBase64BinaryOrDerived, ATBase64BinaryOrDerivedImpl,
                            AnyAtomicTypeEnums::AOT_BASE64_BINARY>;
template class ATBinaryImpl<ATHexBinaryOrDerived, ATHexBinaryOrDerivedImpl, AnyAtomicTypeEnums::AOT_HEX_BINARY>;
