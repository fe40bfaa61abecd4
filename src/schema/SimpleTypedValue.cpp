// Simple-type typed values: a union takes the type of the member that
// accepts the text, a list splits at white space.
#include "schema/SimpleTypedValue.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/AnyAtomicType.hpp>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/datatype/ListDatatypeValidator.hpp>
#include <xercesc/validators/datatype/UnionDatatypeValidator.hpp>

#include <memory>

// Turns text into typed items by first settling which type applies. `typedValue` replaces a union
// by the member that accepts the text, then sends a list to `listValue` and makes a single item of
// anything else. `listValue` settles each token in turn through `acceptingMember`, so a union may
// hold lists and a list may have a union as its item type.
XERCES_CPP_NAMESPACE_USE

namespace simpletype {

DatatypeValidator* acceptingMember(DatatypeValidator* validator, const XMLCh* text, const XMLCh* operation) {
  // Each turn goes one union deeper. For a union of integer and an inner union of date and string,
  // "abc" is refused by integer and taken by the inner union; the second turn then settles on
  // string.
  while (validator->getType() == DatatypeValidator::Union) {
    DatatypeValidator* accepted = nullptr;
    RefVectorOf<DatatypeValidator>* members =
        static_cast<UnionDatatypeValidator*>(validator)->getMemberTypeValidators();
    for (XMLSize_t m = 0; members != nullptr && m < members->size() && accepted == nullptr; ++m) {
      // Validators report a refusal by throwing, so an `XMLException` here is an ordinary answer
      // and the search goes on in member order.
      try {
        members->elementAt(m)->validate(text, nullptr, XMLPlatformUtils::fgMemoryManager);
        accepted = members->elementAt(m);
      } catch (const XMLException&) {
        // Not of this member type; try the next one.
      }
    }
    if (accepted == nullptr)
      VANTOR_RAISE(ItemException, operation,
                   u"Value in list doesn't validate with any of the componenets of the union type", nullptr);
    validator = accepted;
  }
  return validator;
}

Sequence listValue(const XMLCh* text, DatatypeValidator* listValidator, const DynamicContext* context,
                   const XMLCh* operation) {
  std::unique_ptr<BaseRefVectorOf<XMLCh>> tokens(XMLString::tokenizeString(text, XMLPlatformUtils::fgMemoryManager));
  Sequence result(tokens->size(), context->getMemoryManager());
  DatatypeValidator* itemType = static_cast<ListDatatypeValidator*>(listValidator)->getItemTypeDTV();
  ItemFactory* factory = context->getItemFactory();
  for (XMLSize_t i = 0; i < tokens->size(); ++i) {
    const XMLCh* token = tokens->elementAt(i);
    // Chosen per token: with a union of integer and string, "1 a" gives an integer and a string.
    // An item type that is no union comes back without validating the token.
    const DatatypeValidator* accepted = acceptingMember(itemType, token, operation);
    result.addItem(
        factory->createDerivedFromAtomicType(accepted->getTypeUri(), accepted->getTypeLocalName(), token, context));
  }
  return result;
}

Sequence typedValue(DatatypeValidator* validator, const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* text,
                    const DynamicContext* context, const XMLCh* operation) {
  if (validator->getType() == DatatypeValidator::Union) {
    // Must come before the list test, since the accepting member may itself be a list. The type
    // names change along with the validator, or the item would be labelled with the union's name.
    validator = acceptingMember(validator, text, operation);
    typeURI = validator->getTypeUri();
    typeName = validator->getTypeLocalName();
  }
  if (validator->getType() == DatatypeValidator::List) return listValue(text, validator, context, operation);
  return Sequence(Item::Ptr(context->getItemFactory()->createDerivedFromAtomicType(typeURI, typeName, text, context)),
                  context->getMemoryManager());
}

}  // namespace simpletype
