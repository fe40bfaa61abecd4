// Node names as QName values without re-validation.
#include "fastxdm/FastXDMNames.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/impl/ATQNameOrDerivedImpl.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Builds a QName item straight from its three parts, labelled with the schema type xs:QName, and
// returns it in a counted pointer. Note the order of arguments: the URI comes before the prefix.
XERCES_CPP_NAMESPACE_USE

namespace fastxdm {

ATQNameOrDerived::Ptr storedName(const XMLCh* uri, const XMLCh* prefix, const XMLCh* localName,
                                 const DynamicContext* context) {
  return ATQNameOrDerived::Ptr(new ATQNameOrDerivedImpl(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, SchemaSymbols::fgDT_QNAME,
                                                        uri, prefix, localName, context));
}

}  // namespace fastxdm
