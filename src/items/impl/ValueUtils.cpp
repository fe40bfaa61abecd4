// Helpers shared by the atomic value classes.
#include "items/impl/ValueUtils.hpp"

#include <vantor/exceptions/ExceptionKinds.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Raises the errors shared by the atomic value classes and fills in the default target type of a
// cast.
XERCES_CPP_NAMESPACE_USE

void raiseEqualityNotSupported(const XMLCh* operation) {
  VANTOR_RAISE(IllegalArgumentException, operation, u"Equality operator for given types not supported [err:XPTY0004]",
               nullptr);
}

// Without a context to supply memory, the message is built with the Xerces global memory manager.
void raiseTypeNotFound(const XMLCh* operation, const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* suffix) {
  // XMLBuffer::append ignores null texts.
  XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
  reason.append(u"Type ");
  reason.append(typeURI);
  reason.append(u':');
  reason.append(typeName);
  reason.append(u" not found");
  reason.append(suffix);
  VANTOR_RAISE(TypeNotFoundException, operation, reason.getRawBuffer(), nullptr);
}

void targetTypeOrPrimitive(const XMLCh*& typeURI, const XMLCh*& typeName, const XMLCh* primitiveName) {
  // The name alone decides: when it is null, a given URI is replaced as well, so the pair always
  // changes together.
  if (typeName != nullptr) return;
  typeURI = SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
  typeName = primitiveName;
}
