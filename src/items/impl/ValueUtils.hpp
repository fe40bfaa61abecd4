// Helpers shared by the atomic value classes.
#pragma once

#include <vantor/items/AnyAtomicType.hpp>

#include <xercesc/util/XercesDefs.hpp>

class DynamicContext;

/// Raises `IllegalArgumentException` from `operation`: "Equality operator
/// for given types not supported [err:XPTY0004]".
[[noreturn]] void raiseEqualityNotSupported(const XMLCh* operation);

/// The XML Schema namespace when no type name is given, else `typeURI`; the
/// name is `primitiveName` when none is given.
void targetTypeOrPrimitive(const XMLCh*& typeURI, const XMLCh*& typeName, const XMLCh* primitiveName);
