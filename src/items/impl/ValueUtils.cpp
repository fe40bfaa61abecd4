// Helpers shared by the atomic value classes.
#include "items/impl/ValueUtils.hpp"

#include <vantor/exceptions/ExceptionKinds.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

XERCES_CPP_NAMESPACE_USE

void raiseEqualityNotSupported(const XMLCh* operation) {
  VANTOR_RAISE(IllegalArgumentException, operation, u"Equality operator for given types not supported [err:XPTY0004]",
               nullptr);
}

void targetTypeOrPrimitive(const XMLCh*& typeURI, const XMLCh*& typeName, const XMLCh* primitiveName) {
  if (typeName != nullptr) return;
  typeURI = SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
  typeName = primitiveName;
}
