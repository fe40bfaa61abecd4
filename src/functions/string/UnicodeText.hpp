// Text through the Unicode layer for the string functions: one transformed
// string, or the stretches between boundary marks.
#pragma once

#include <vantor/items/Item.hpp>

#include <xercesc/util/XercesDefs.hpp>

class DynamicContext;
class LocationInfo;
class Sequence;
class XPath2MemoryManager;

/// One of the `UnicodeTransformer` operations.
using UnicodeTransform = XMLCh* (*)(const XMLCh* text, XPath2MemoryManager* mm);

/// `transform(text)` in the context's memory manager, owned by the caller.
/// The layer refuses text that is not well-formed UTF-16: that raises
/// `FunctionException` (FOCH0001) from `operation` at `location`.
XMLCh* transformedText(const XMLCh* text, UnicodeTransform transform, DynamicContext* context,
                       const LocationInfo* location, const XMLCh* operation);
/// `transformedText` as a new xs:string; the transformed copy is freed.
Item::Ptr transformedString(const XMLCh* text, UnicodeTransform transform, DynamicContext* context,
                            const LocationInfo* location, const XMLCh* operation);
/// Appends to `out` one xs:string per non-empty stretch between two `mark`s
/// of `marked` (text before the first and after the last mark is dropped),
/// cutting `marked` in place, then frees it.
void appendMarkedStretches(XMLCh* marked, XMLCh mark, Sequence& out, DynamicContext* context);
