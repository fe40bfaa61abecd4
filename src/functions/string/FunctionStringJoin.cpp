// vantor:string-join.
#include <vantor/functions/string/FunctionStringJoin.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/InterruptCounter.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/Sequence.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionStringJoin::name[] = u"string-join";
const char FunctionStringJoin::signature[] = "($arg1 as xs:string*, $arg2 as xs:string) as xs:string";

FunctionStringJoin::FunctionStringJoin(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : VantorFunction(name, signature, args, mm) {}

FunctionStringJoin::~FunctionStringJoin() = default;

Sequence FunctionStringJoin::createSequence(DynamicContext* context, int) const {
  const Item::Ptr separatorItem = getParamNumber(2, context)->next(context);
  const XMLCh* separator = separatorItem->asString(context);
  const XMLSize_t separatorLength = XMLString::stringLen(separator);
  // On the heap, not the arena: the buffer doubles as it grows, and an arena
  // would keep every smaller copy until the query ends.
  XMLBuffer buffer(1023, XMLPlatformUtils::fgMemoryManager);
  Result strings = getParamNumber(1, context);
  InterruptCounter interrupt(context);
  bool first = true;
  while (const Item::Ptr item = strings->next(context)) {
    interrupt.step();
    // A one-character separator, the usual one, goes in without a scan and a copy call.
    if (!first && separatorLength == 1) buffer.append(*separator);
    else if (!first && separatorLength != 0) buffer.append(separator, separatorLength);
    first = false;
    buffer.append(item->asString(context));
  }
  return Sequence(context->getItemFactory()->createString(buffer.getRawBuffer(), context),
                  context->getMemoryManager());
}
