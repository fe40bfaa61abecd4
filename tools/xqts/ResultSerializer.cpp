// Serialisation of a result sequence for comparison with the suite's expected results.
#include "ResultSerializer.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/events/EventSerializer.hpp>
#include <vantor/events/NSFixupFilter.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultImpl.hpp>

#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

// Turns a query result into text by pulling its items one at a time and sending them as events
// through a namespace fixup filter into a UTF-8 serializer that writes to memory. The loop carries
// a single piece of state, whether the item before was atomic, which decides on the separating
// space. An error raised on the way leaves the function at once, so no partial text is returned.
XERCES_CPP_NAMESPACE_USE

namespace {

// The item must already be known to be a node, since the cast is unchecked; serializeResult tests
// isNode first.
bool standsAlone(const Item& item) {
  const XMLCh* kind = static_cast<const Node&>(item).dmNodeKind();
  return XMLString::equals(kind, Node::attribute_string) || XMLString::equals(kind, Node::namespace_string);
}

}  // namespace

std::string serializeResult(const Result& result, DynamicContext* context) {
  MemBufFormatTarget target(1023, XMLPlatformUtils::fgMemoryManager);
  EventSerializer serializer("UTF-8", "1.0", &target, XMLPlatformUtils::fgMemoryManager);
  serializer.setXMLDeclaration(false);
  NSFixupFilter events(&serializer, context->getMemoryManager());
  // For the sequence 1, 2, <a/>, 3 the text is "1 2<a/>3": the node resets the flag, so no space
  // is put before the 3.
  bool afterAtomic = false;
  for (Item::Ptr item = result->next(context); item.notNull(); item = result->next(context)) {
    if (!item->isNode()) {
      // Sequence normalisation: adjacent atomic values become one text node, joined by a space.
      if (afterAtomic) events.textEvent(u" ");
      events.textEvent(item->asString(context));
      afterAtomic = true;
      continue;
    }
    if (standsAlone(*item)) {
      VANTOR_RAISE(DynamicErrorException, u"serializeResult",
                   u"An attribute or namespace node cannot be serialized on its own [err:SENR0001]", nullptr);
    }
    item->generateEvents(&events, context, /*preserveNS=*/true, /*preserveType=*/false);
    afterAtomic = false;
  }
  // Ends the event stream before the buffer is read below.
  events.endEvent();
  return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
}
