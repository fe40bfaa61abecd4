// fn:local-name-from-QName, fn:namespace-uri-from-QName and
// fn:prefix-from-QName: one part of an xs:QName each.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// The empty sequence gives the empty sequence.
#define VANTOR_QNAME_ACCESSOR_FUNCTION(Class)                                                \
  class Class : public XQFunction {                                                          \
  public:                                                                                    \
    static const XMLCh name[];                                                               \
    static constexpr unsigned int minArgs = 1;                                               \
    static constexpr unsigned int maxArgs = 1;                                               \
    static const char signature[];                                                           \
                                                                                             \
    Class(const VectorOfASTNodes& args, XPath2MemoryManager* mm);                            \
    ~Class() override;                                                                       \
                                                                                             \
    Sequence createSequence(DynamicContext* context, int flags) const override;              \
  };

/// An xs:NCName.
VANTOR_QNAME_ACCESSOR_FUNCTION(FunctionLocalNameFromQName)
/// An xs:anyURI, zero-length for a name in no namespace.
VANTOR_QNAME_ACCESSOR_FUNCTION(FunctionNamespaceURIFromQName)
/// An xs:NCName; a name without prefix gives the empty sequence.
VANTOR_QNAME_ACCESSOR_FUNCTION(FunctionPrefixFromQName)

#undef VANTOR_QNAME_ACCESSOR_FUNCTION
