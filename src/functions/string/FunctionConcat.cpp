// fn:concat.
#include <vantor/functions/string/FunctionConcat.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATStringOrDerived.hpp>

#include <xercesc/framework/XMLBuffer.hpp>

// Joins the string values of all its arguments, however many the call has, in one buffer and makes
// a single string item of it.
XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionConcat::name[] = u"concat";
const char FunctionConcat::signature[] = "($arg as xs:anyAtomicType?) as xs:string";

FunctionConcat::FunctionConcat(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionConcat::~FunctionConcat() = default;

Sequence FunctionConcat::createSequence(DynamicContext* context, int) const {
  XMLBuffer buffer(1023, context->getMemoryManager());
  // Parameter numbers start at 1, so the last one equals getNumArgs().
  for (std::size_t i = 1; i <= getNumArgs(); ++i) {
    const Item::Ptr item = getParamNumber(i, context)->next(context);
    // An empty argument adds nothing; if all are empty, the result is the zero-length string.
    if (item.notNull()) buffer.append(item->asString(context));
  }
  return Sequence(context->getItemFactory()->createString(buffer.getRawBuffer(), context),
                  context->getMemoryManager());
}
