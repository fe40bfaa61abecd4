// Type annotations and values of DOM-store nodes, read from the PSVI type
// information Xerces-C keeps on elements and attributes.
#pragma once

#include <vantor/runtime/Sequence.hpp>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMNode;
XERCES_CPP_NAMESPACE_END

class DynamicContext;

namespace xercesstore {

/// The annotation of an element, attribute, text or CDATA node; raises
/// `ItemException` for other node types.
void typeUriAndName(const XERCES_CPP_NAMESPACE::DOMNode* node, const XMLCh*& uri, const XMLCh*& name);
/// The member type of a union-typed element or attribute, else the annotation.
void memberTypeUriAndName(const XERCES_CPP_NAMESPACE::DOMNode* node, const XMLCh*& uri, const XMLCh*& name);
/// A valid element that the PSVI marks nil.
bool isNilled(const XERCES_CPP_NAMESPACE::DOMNode* element);
/// An element or attribute of type xs:ID (or derived), an attribute a DTD
/// declares an ID, or xml:id.
bool isId(const XERCES_CPP_NAMESPACE::DOMNode* node, const DynamicContext* context);
/// The same for xs:IDREF and xs:IDREFS.
bool isIdRefs(const XERCES_CPP_NAMESPACE::DOMNode* node, const DynamicContext* context);

/// Pooled in the context's memory manager. The text of an element is that of
/// its descendant text nodes, entity references included; a validated
/// xs:date, xs:time or xs:dateTime gives the canonical form of its value.
const XMLCh* stringValue(const XERCES_CPP_NAMESPACE::DOMNode* node, const DynamicContext* context);
/// In the context's memory manager, QName contents resolved against the
/// node's in-scope namespaces. A type the context's document cache does not
/// know gives one xs:untypedAtomic; element-only content raises FOTY0012.
Sequence typedValue(const XERCES_CPP_NAMESPACE::DOMNode* node, const DynamicContext* context);
/// An attribute's own text when its typed value is one xs:untypedAtomic of
/// it, null for other nodes and types.
const XMLCh* untypedAttributeText(const XERCES_CPP_NAMESPACE::DOMNode* node);

}  // namespace xercesstore
