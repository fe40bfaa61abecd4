// fn:string-to-codepoints.
#include <vantor/functions/string/FunctionStringToCodepoints.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/ATStringOrDerived.hpp>

// Yields the codepoints of a string as a sequence of integers, leaving the decoding to the string
// item's asCodepoints; an empty argument gives an empty sequence.
const XMLCh FunctionStringToCodepoints::name[] = u"string-to-codepoints";
const char FunctionStringToCodepoints::signature[] = "($arg as xs:string?) as xs:integer*";

FunctionStringToCodepoints::FunctionStringToCodepoints(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionStringToCodepoints::~FunctionStringToCodepoints() = default;

Sequence FunctionStringToCodepoints::createSequence(DynamicContext* context, int) const {
  const Sequence source = getParamNumber(1, context)->toSequence(context);
  if (source.isEmpty()) return Sequence(context->getMemoryManager());
  // The cast relies on the declared type xs:string?, and source keeps the item alive while this
  // bare pointer is in use.
  const ATStringOrDerived* text = static_cast<const ATStringOrDerived*>(source.first().get());
  return text->asCodepoints(context)->toSequence(context);
}
