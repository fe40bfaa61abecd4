// fn:string-length.
#include <vantor/functions/string/FunctionStringLength.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/functions/string/FunctionString.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>

#include <xercesc/util/XMLString.hpp>

// Counts the characters of a string, taking a surrogate pair as one. When the call has no
// argument, staticResolution adds an fn:string call on the context item, so createSequence can
// read argument 1 in either case.
XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionStringLength::name[] = u"string-length";
const char FunctionStringLength::signature[] = "($arg as xs:string?) as xs:integer";

namespace {

// A pair is only taken when both halves are there, so a trailing high
// surrogate never reads past the end.
MAPM characterCount(const XMLCh* text) {
  const XMLSize_t units = XMLString::stringLen(text);
  long long count = 0;
  for (XMLSize_t i = 0; i < units; ++count) {
    // For the units 0061 D83D DE00, i goes 0, 1, 3 and the count is 2. A surrogate without its
    // partner counts as one character.
    const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < units && text[i + 1] >= 0xDC00 &&
                      text[i + 1] <= 0xDFFF;
    i += pair ? 2 : 1;
  }
  return MAPM(count);
}

}  // namespace

FunctionStringLength::FunctionStringLength(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionStringLength::~FunctionStringLength() = default;

ASTNode* FunctionStringLength::staticResolution(StaticContext* context) {
  // The argument is added before resolveArguments so that it is resolved like a written one.
  if (getArguments().empty()) getArguments().push_back(FunctionString::ofContextItem(this, getMemoryManager()));
  resolveArguments(context, false);
  return this;
}

Sequence FunctionStringLength::createSequence(DynamicContext* context, int) const {
  const Item::Ptr item = getParamNumber(1, context)->next(context);
  ItemFactory* factory = context->getItemFactory();
  // An empty sequence has length 0, and asString is not called on a null item.
  const MAPM count = item.isNull() ? MAPM(0) : characterCount(item->asString(context));
  return Sequence(factory->createInteger(count, context), context->getMemoryManager());
}
