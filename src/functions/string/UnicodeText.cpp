// Text through the Unicode layer for the string functions.
#include "UnicodeText.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/Sequence.hpp>

// Runs a Unicode transform over a string and delivers a raw buffer, a string item or the pieces
// between marks. A null from the transform becomes an exception here, so callers can use the
// buffer unchecked. Buffers return to the context's memory manager, freed by transformedString, by
// appendMarkedStretches or by whoever called transformedText.
XMLCh* transformedText(const XMLCh* text, UnicodeTransform transform, DynamicContext* context,
                       const LocationInfo* location, const XMLCh* operation) {
  XMLCh* result = transform(text, context->getMemoryManager());
  if (result == nullptr)
    VANTOR_RAISE(FunctionException, operation, u"String contains an unpaired surrogate [err:FOCH0001]", location);
  return result;
}

Item::Ptr transformedString(const XMLCh* text, UnicodeTransform transform, DynamicContext* context,
                            const LocationInfo* location, const XMLCh* operation) {
  XMLCh* result = transformedText(text, transform, context, location, operation);
  // The item is created before the buffer is freed because createString reads from it.
  const Item::Ptr item = context->getItemFactory()->createString(result, context);
  context->getMemoryManager()->deallocate(result);
  return item;
}

void appendMarkedStretches(XMLCh* marked, XMLCh mark, Sequence& out, DynamicContext* context) {
  ItemFactory* factory = context->getItemFactory();
  XMLCh* start = nullptr;
  for (XMLCh* p = marked; *p != 0; ++p) {
    if (*p != mark) continue;
    *p = 0;
    // With | as the mark, "x|ab||c|y" gives "ab" and "c": start is still null at the first mark,
    // and the adjacent marks enclose nothing.
    if (start != nullptr && *start != 0) out.addItem(factory->createString(start, context));
    start = p + 1;
  }
  context->getMemoryManager()->deallocate(marked);
}
