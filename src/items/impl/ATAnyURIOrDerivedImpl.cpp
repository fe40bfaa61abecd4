// xs:anyURI values: a pooled text, equal to strings of the same text.
#include <vantor/items/impl/ATAnyURIOrDerivedImpl.hpp>

#include "items/impl/ValueUtils.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Represents a URI value by its text, kept through text_ and read through value_. Equality and the
// casts to textual types work straight on that text, and other casts fall to the base class.
XERCES_CPP_NAMESPACE_USE

ATAnyURIOrDerivedImpl::ATAnyURIOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                             const StaticContext*)
  : value_(text_.keep(value)), typeName_(typeName), typeURI_(typeURI) {}

ATAnyURIOrDerivedImpl::~ATAnyURIOrDerivedImpl() = default;

const XMLCh* ATAnyURIOrDerivedImpl::asString(const DynamicContext*) const {
  return value_;
}

bool ATAnyURIOrDerivedImpl::equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const {
  const AtomicObjectType other = target->getPrimitiveTypeIndex();
  // The test is on the primitive type, so types derived from anyURI or string pass as well.
  // Another type raises an error rather than comparing as unequal.
  if (other != AOT_ANY_URI && other != AOT_STRING) raiseEqualityNotSupported(u"ATAnyURIOrDerivedImpl::equals");
  // Plain character comparison without URI normalisation: "a%20b" and "a b" differ.
  return XMLString::equals(value_, target->asString(context));
}

AnyAtomicType::Ptr ATAnyURIOrDerivedImpl::castAsInternal(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                                         const XMLCh* targetTypeName,
                                                         const DynamicContext* context) const {
  // The stored text already is the result for these targets, and the target's type name goes along
  // so that a derived type can be made.
  if (targetIndex == AOT_ANY_SIMPLE_TYPE || targetIndex == AOT_STRING || targetIndex == AOT_UNTYPED_ATOMIC) {
    return context->getItemFactory()->createDerivedFromAtomicType(targetIndex, targetTypeURI, targetTypeName, value_,
                                                                  context);
  }
  return AnyAtomicType::castAsInternal(targetIndex, targetTypeURI, targetTypeName, context);
}
