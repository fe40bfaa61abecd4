// Typed values of text under a simple type, for both node stores: atomic,
// list and union types read through Xerces-C's datatype validators.
#pragma once

#include <vantor/runtime/Sequence.hpp>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DatatypeValidator;
XERCES_CPP_NAMESPACE_END

class DynamicContext;

namespace simpletype {

/// The first member type of `validator` that accepts `text`, through nested
/// unions; `validator` itself when it is no union. A text that no member
/// accepts raises `ItemException` from `operation`.
XERCES_CPP_NAMESPACE::DatatypeValidator* acceptingMember(XERCES_CPP_NAMESPACE::DatatypeValidator* validator,
                                                         const XMLCh* text, const XMLCh* operation);

/// One item per whitespace-separated token of `text`, typed by the list's
/// item type (the accepting member of a union item type), in the context's
/// memory manager.
Sequence listValue(const XMLCh* text, XERCES_CPP_NAMESPACE::DatatypeValidator* listValidator,
                   const DynamicContext* context, const XMLCh* operation);

/// The typed value of `text` under the simple type (`typeURI`, `typeName`)
/// that `validator` checks: one item, the items of a list, or an item of the
/// union member that accepts the text. The type names must live as long as
/// the items. Errors of the item factory pass through.
Sequence typedValue(XERCES_CPP_NAMESPACE::DatatypeValidator* validator, const XMLCh* typeURI, const XMLCh* typeName,
                    const XMLCh* text, const DynamicContext* context, const XMLCh* operation);

}  // namespace simpletype
