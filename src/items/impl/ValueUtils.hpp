// Helpers shared by the atomic value classes.
#pragma once

#include <vantor/items/AnyAtomicType.hpp>

#include <xercesc/util/XercesDefs.hpp>

class DynamicContext;

/// Raises `IllegalArgumentException` from `operation`: "Equality operator
/// for given types not supported [err:XPTY0004]".
[[noreturn]] void raiseEqualityNotSupported(const XMLCh* operation);

/// Tab, line feed, carriage return and space.
inline bool isXMLWhitespace(XMLCh c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

/// Raises `TypeNotFoundException` from `operation`: "Type ", the URI, ":",
/// the name, " not found" and `suffix`.
[[noreturn]] void raiseTypeNotFound(const XMLCh* operation, const XMLCh* typeURI, const XMLCh* typeName,
                                    const XMLCh* suffix);

/// The XML Schema namespace when no type name is given, else `typeURI`; the
/// name is `primitiveName` when none is given.
void targetTypeOrPrimitive(const XMLCh*& typeURI, const XMLCh*& typeName, const XMLCh* primitiveName);
