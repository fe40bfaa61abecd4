// xs:untypedAtomic and xs:anySimpleType values: a pooled text and its equality.
#include <vantor/items/impl/ATTypelessTextImpl.hpp>

#include "items/impl/ValueUtils.hpp"

#include <vantor/context/StaticContext.hpp>
#include <vantor/items/impl/ATAnySimpleTypeImpl.hpp>
#include <vantor/items/impl/ATUntypedAtomicImpl.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Gives untypedAtomic and anySimpleType one implementation, a template told apart by its type
// index. The constructor hands the text to text_ and stores the pointer it gets back in value_, so
// text_ has to be constructed first. Equality then works on that text alone.
XERCES_CPP_NAMESPACE_USE

template <class Interface, AnyAtomicTypeEnums::AtomicObjectType Index>
ATTypelessTextImpl<Interface, Index>::ATTypelessTextImpl(const XMLCh*, const XMLCh*, const XMLCh* value,
                                                         const StaticContext*)
  : value_(text_.keep(value)) {}

template <class Interface, AnyAtomicTypeEnums::AtomicObjectType Index>
ATTypelessTextImpl<Interface, Index>::~ATTypelessTextImpl() = default;

template <class Interface, AnyAtomicTypeEnums::AtomicObjectType Index>
const XMLCh* ATTypelessTextImpl<Interface, Index>::getPrimitiveName() {
  // The second branch serves as the name for every other index, which is right only while the two
  // types below are the only instantiations.
  return Index == AnyAtomicTypeEnums::AOT_UNTYPED_ATOMIC ? ATUntypedAtomic::fgDT_UNTYPEDATOMIC
                                                         : SchemaSymbols::fgDT_ANYSIMPLETYPE;
}

template <class Interface, AnyAtomicTypeEnums::AtomicObjectType Index>
const XMLCh* ATTypelessTextImpl<Interface, Index>::getTypeURI() const {
  return SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
}

template <class Interface, AnyAtomicTypeEnums::AtomicObjectType Index>
bool ATTypelessTextImpl<Interface, Index>::equals(const AnyAtomicType::Ptr& target,
                                                  const DynamicContext* context) const {
  // Without this check a value of another type whose text has the same characters would compare
  // equal.
  if (target->getPrimitiveTypeIndex() != Index) {
    raiseEqualityNotSupported(Index == AnyAtomicTypeEnums::AOT_UNTYPED_ATOMIC ? u"ATUntypedAtomicImpl::equals"
                                                                              : u"ATAnySimpleTypeImpl::equals");
  }
  // Characters are compared, not meanings, so "1" and "1.0" differ.
  return XMLString::equals(value_, target->asString(context));
}

// The member bodies are in this source file, so other files can link only against the
// instantiations named here; a further type needs its own line.
template class ATTypelessTextImpl<ATUntypedAtomic, AnyAtomicTypeEnums::AOT_UNTYPED_ATOMIC>;
template class ATTypelessTextImpl<ATAnySimpleType, AnyAtomicTypeEnums::AOT_ANY_SIMPLE_TYPE>;

ATUntypedAtomicImpl::~ATUntypedAtomicImpl() = default;
ATAnySimpleTypeImpl::~ATAnySimpleTypeImpl() = default;
