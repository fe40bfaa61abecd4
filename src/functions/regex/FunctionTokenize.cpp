// fn:tokenize.
#include <vantor/functions/regex/FunctionTokenize.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/memory/AutoDelete.hpp>

#include <xercesc/util/ParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/RefArrayVectorOf.hpp>
#include <xercesc/util/RuntimeException.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/util/regx/RegularExpression.hpp>

XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionTokenize::name[] = u"tokenize";
const char FunctionTokenize::signature[] =
    "($input as xs:string?, $pattern as xs:string, $flags as xs:string) as xs:string*";

namespace {

const XMLCh operation[] = u"FunctionTokenize::createSequence";
const XMLCh emptyMatch[] = u"The pattern matches the zero-length string [err:FORX0003]";

bool matchesEmpty(const RegularExpression* regex) {
  return regex->matches(XMLUni::fgZeroLenString, XMLPlatformUtils::fgMemoryManager);
}

}  // namespace

FunctionTokenize::FunctionTokenize(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : RegExpFunction(name, signature, args, mm) {}

FunctionTokenize::~FunctionTokenize() = default;

ASTNode* FunctionTokenize::staticTypingImpl(StaticContext* context) {
  const XMLCh typing[] = u"FunctionTokenize::staticTypingImpl";
  typeAndPrecompile(context, 3, typing);
  if (getRegExp() != nullptr && matchesEmpty(getRegExp())) VANTOR_RAISE(FunctionException, typing, emptyMatch, this);
  return this;
}

Sequence FunctionTokenize::createSequence(DynamicContext* context, int) const {
  XPath2MemoryManager* mm = context->getMemoryManager();
  const Item::Ptr item = getParamNumber(1, context)->next(context);
  if (item.isNull()) return Sequence(mm);
  const XMLCh* input = item->asString(context);
  if (*input == 0) return Sequence(mm);

  AutoDelete<RefArrayVectorOf<XMLCh>> tokens;
  try {
    if (getRegExp() != nullptr) {
      tokens.set(getRegExp()->tokenize(input, XMLPlatformUtils::fgMemoryManager));
    } else {
      const XMLCh* pattern = nullptr;
      const XMLCh* flags = nullptr;
      evaluationPattern(context, 3, operation, pattern, flags);
      const AutoDelete<RegularExpression> regex(compile(pattern, flags, XMLPlatformUtils::fgMemoryManager));
      if (matchesEmpty(regex.get())) VANTOR_RAISE(FunctionException, operation, emptyMatch, this);
      tokens.set(regex->tokenize(input, XMLPlatformUtils::fgMemoryManager));
    }
  } catch (const ParseException& e) {
    processParseException(e, operation, mm);
  } catch (const XMLException& e) {
    processMatchException(e, operation);
  }

  ItemFactory* factory = context->getItemFactory();
  Sequence result(tokens->size(), mm);
  for (XMLSize_t i = 0; i < tokens->size(); ++i) result.addItem(factory->createString(tokens->elementAt(i), context));
  return result;
}
