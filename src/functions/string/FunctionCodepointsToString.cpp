// fn:codepoints-to-string.
#include <vantor/functions/string/FunctionCodepointsToString.hpp>

#include "functions/XMLCharacters.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/runtime/Result.hpp>

#include <xercesc/framework/XMLBuffer.hpp>

// Builds a string from a sequence of code points, encoding each as UTF-16 in one buffer. Range and
// surrogate errors are raised during the loop, while the remaining characters are checked once
// over the finished buffer, before the string item is made.
XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionCodepointsToString::name[] = u"codepoints-to-string";
const char FunctionCodepointsToString::signature[] = "($srcval as xs:integer*) as xs:string";

namespace {

const XMLCh invalidCharacter[] = u"String contains an invalid XML character [err:FOCH0001].";

}  // namespace

FunctionCodepointsToString::FunctionCodepointsToString(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionCodepointsToString::~FunctionCodepointsToString() = default;

Sequence FunctionCodepointsToString::createSequence(DynamicContext* context, int) const {
  // Read item by item: a code point out of range ends a huge range at once.
  Result codepoints = getParamNumber(1, context);
  XMLBuffer buffer(1023, context->getMemoryManager());
  while (const Item::Ptr item = codepoints->next(context)) {
    int codepoint = 0;
    try {
      codepoint = static_cast<const ATDecimalOrDerived*>(item.get())->treatAsCodepoint(context);
    } catch (XQException& e) {
      if (e.getQueryLine() == 0) e.setXQueryPosition(this);
      throw;
    }
    // Surrogate code points are refused one by one, so that two of them can never pair up.
    if (codepoint > 0x10FFFF || (codepoint >= 0xD800 && codepoint <= 0xDFFF))
      VANTOR_RAISE(XPath2ErrorException, u"FunctionCodepointsToString::createSequence", invalidCharacter, this);
    // Up to 0xFFFF one code unit is enough; above that a surrogate pair is needed.
    if (codepoint < 0x10000) {
      buffer.append(static_cast<XMLCh>(codepoint));
    } else {
      // 0xD7C0 is 0xD800 less 0x40, which takes off the 0x10000 offset after the shift. For
      // 0x1F600 the shift gives 0x7D, so the pair is 0xD83D and 0xDE00.
      buffer.append(static_cast<XMLCh>(0xD7C0 + (codepoint >> 10)));
      buffer.append(static_cast<XMLCh>(0xDC00 | (codepoint & 0x3FF)));
    }
  }
  // The length is passed explicitly, whereas createString below gets only a pointer and so depends
  // on the terminating zero.
  if (hasNonXMLCharacter(buffer.getRawBuffer(), buffer.getLen()))
    VANTOR_RAISE(XPath2ErrorException, u"FunctionCodepointsToString::createSequence", invalidCharacter, this);
  return Sequence(context->getItemFactory()->createString(buffer.getRawBuffer(), context),
                  context->getMemoryManager());
}
