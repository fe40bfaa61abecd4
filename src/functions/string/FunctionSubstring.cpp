// fn:substring.
#include <vantor/functions/string/FunctionSubstring.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATDoubleOrDerived.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/items/Numeric.hpp>
#include <vantor/utils/MAPM.hpp>

#include <xercesc/util/XMLUni.hpp>

XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionSubstring::name[] = u"substring";
const char FunctionSubstring::signature[] =
    "($sourceString as xs:string?, $startingLoc as xs:double, $length as xs:double) as xs:string";

FunctionSubstring::FunctionSubstring(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionSubstring::~FunctionSubstring() = default;

Sequence FunctionSubstring::createSequence(DynamicContext* context, int) const {
  XPath2MemoryManager* mm = context->getMemoryManager();
  ItemFactory* factory = context->getItemFactory();
  const Sequence source = getParamNumber(1, context)->toSequence(context);
  if (source.isEmpty()) return Sequence(factory->createString(XMLUni::fgZeroLenString, context), mm);
  // The conversion to the declared types guarantees a string and one double each.
  const ATStringOrDerived::Ptr text(static_cast<const ATStringOrDerived*>(source.first().get()));
  Numeric::Ptr start(static_cast<const Numeric*>(getParamNumber(2, context)->next(context).get()));
  Numeric::Ptr length;
  if (getNumArgs() > 2) {
    length = static_cast<const Numeric*>(getParamNumber(3, context)->next(context).get());
  } else {
    // Everything from the start on: a start before the first character counts from it, so that
    // the length below reaches the end (and -INF does not make the end NaN). The length in units
    // is never below the length in characters.
    const Numeric::Ptr one = factory->createDouble(MAPM(1LL), context);
    if (start->lessThan(one, context)) start = one;
    length = factory->createDouble(MAPM(static_cast<long long>(text->getLength())), context);
  }
  return Sequence(text->substring(start, length, context), mm);
}
