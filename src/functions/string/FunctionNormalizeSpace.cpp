// fn:normalize-space.
#include <vantor/functions/string/FunctionNormalizeSpace.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/functions/string/FunctionString.hpp>
#include <vantor/items/ATStringOrDerived.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

// Strips whitespace from both ends of a string and turns each inner run into one space. A call
// without an argument is given the context item's string during static resolution, so evaluation
// can count on parameter 1.
XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionNormalizeSpace::name[] = u"normalize-space";
const char FunctionNormalizeSpace::signature[] = "($arg as xs:string?) as xs:string";

namespace {

bool isSpace(XMLCh c) {
  return c == 0x20 || c == 0x9 || c == 0xA || c == 0xD;
}

}  // namespace

FunctionNormalizeSpace::FunctionNormalizeSpace(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionNormalizeSpace::~FunctionNormalizeSpace() = default;

ASTNode* FunctionNormalizeSpace::staticResolution(StaticContext* context) {
  // Has to happen before resolveArguments, so that the added argument is resolved with the call.
  if (getArguments().empty()) getArguments().push_back(FunctionString::ofContextItem(this, getMemoryManager()));
  resolveArguments(context, false);
  return this;
}

Sequence FunctionNormalizeSpace::createSequence(DynamicContext* context, int) const {
  const Item::Ptr item = getParamNumber(1, context)->next(context);
  ItemFactory* factory = context->getItemFactory();
  if (item.isNull()) return Sequence(factory->createString(XMLUni::fgZeroLenString, context), context->getMemoryManager());
  const XMLCh* text = item->asString(context);
  while (isSpace(*text)) ++text;
  // The output never outgrows the remaining text, as each run shrinks to one space at most.
  XMLBuffer buffer(XMLString::stringLen(text) + 1, context->getMemoryManager());
  // A space is written only once another character follows. For "a", tab, space, "b", space this
  // gives "a b": the run becomes one space and the trailing one is never written.
  bool pendingSpace = false;
  for (; *text != 0; ++text) {
    if (isSpace(*text)) {
      pendingSpace = true;
      continue;
    }
    if (pendingSpace) buffer.append(u' ');
    buffer.append(*text);
    pendingSpace = false;
  }
  return Sequence(factory->createString(buffer.getRawBuffer(), context), context->getMemoryManager());
}
