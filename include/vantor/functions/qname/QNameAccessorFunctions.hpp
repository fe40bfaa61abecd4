// fn:local-name-from-QName, fn:namespace-uri-from-QName and
// fn:prefix-from-QName: one part of an xs:QName each.
#pragma once

#include <vantor/functions/BuiltInFunctionClass.hpp>
#include <vantor/functions/XQFunction.hpp>

/// The empty sequence gives the empty sequence.
#define VANTOR_QNAME_ACCESSOR_FUNCTION(Class)             \
  VANTOR_BUILT_IN_FUNCTION_CLASS(Class, XQFunction, 1, 1, \
                                 Sequence createSequence(DynamicContext* context, int flags) const override;)

/// An xs:NCName.
VANTOR_QNAME_ACCESSOR_FUNCTION(FunctionLocalNameFromQName)
/// An xs:anyURI, zero-length for a name in no namespace.
VANTOR_QNAME_ACCESSOR_FUNCTION(FunctionNamespaceURIFromQName)
/// An xs:NCName; a name without prefix gives the empty sequence.
VANTOR_QNAME_ACCESSOR_FUNCTION(FunctionPrefixFromQName)

#undef VANTOR_QNAME_ACCESSOR_FUNCTION
