// Typed values of compact-store elements and attributes from their schema
// type annotations.
#pragma once

#include <vantor/fastxdm/FastXDMDocument.hpp>
#include <vantor/runtime/Sequence.hpp>

class DynamicContext;
class FastXDMAttributeNodeImpl;
class FastXDMNodeImpl;

namespace fastxdm {

/// The element is validated (neither xs:untyped nor xs:anyType) and carries xsi:nil="true".
bool isNilled(const FastXDMDocument& document, const FastXDMDocument::Node* element);
/// Errors of the item factory pass through after the context's namespace
/// scope is restored; element-only content raises FOTY0012.
Sequence elementTypedValue(const FastXDMNodeImpl& element, const XMLCh* text, const DynamicContext* context);
Sequence attributeTypedValue(const FastXDMAttributeNodeImpl& attr, const DynamicContext* context);

}  // namespace fastxdm
