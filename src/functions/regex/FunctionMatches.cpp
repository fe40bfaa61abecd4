// fn:matches.
#include <vantor/functions/regex/FunctionMatches.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/utils/XPathRegex.hpp>

#include <xercesc/util/ParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/util/regx/Match.hpp>
#include <xercesc/util/regx/RegularExpression.hpp>

XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionMatches::name[] = u"matches";
const char FunctionMatches::signature[] =
    "($input as xs:string?, $pattern as xs:string, $flags as xs:string) as xs:boolean";

namespace {

const XMLCh operation[] = u"FunctionMatches::createSequence";

bool isMultiLine(const XMLCh* flags) {
  return flags != nullptr && XMLString::indexOf(flags, u'm') >= 0;
}

}  // namespace

FunctionMatches::FunctionMatches(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : RegExpFunction(name, signature, args, mm) {}

FunctionMatches::~FunctionMatches() = default;

ASTNode* FunctionMatches::staticTypingImpl(StaticContext* context) {
  typeAndPrecompile(context, 3, u"FunctionMatches::staticTypingImplSequence");
  return this;
}

Result FunctionMatches::createResult(DynamicContext* context, int) const {
  return Result(context->getItemFactory()->createBoolean(boolResult(context), context));
}

BoolResult FunctionMatches::boolResult(DynamicContext* context) const {
  const Item::Ptr item = getParamNumber(1, context)->next(context);
  const XMLCh* input = item.isNull() ? XMLUni::fgZeroLenString : item->asString(context);
  bool matched = false;
  try {
    if (getRegExp() != nullptr) {
      matched = matches(input, getRegExp(), isMultiLine(getFlags()), getPattern());
    } else {
      const XMLCh* pattern = nullptr;
      const XMLCh* flags = nullptr;
      evaluationPattern(context, 3, operation, pattern, flags);
      matched = matches(input, pattern, flags);
    }
  } catch (const ParseException& e) {
    processParseException(e, operation, context->getMemoryManager());
  } catch (const XMLException& e) {
    processMatchException(e, operation);
  }
  return matched ? BoolResult::True : BoolResult::False;
}

bool FunctionMatches::matches(const XMLCh* input, const RegularExpression* regex, bool multiLine,
                              const XMLCh* pattern) {
  if (input == nullptr) input = XMLUni::fgZeroLenString;
  const XMLSize_t length = XMLString::stringLen(input);
  if (!multiLine || length == 0 || input[length - 1] != u'\n')
    return XPathRegex::matches(regex, pattern, input);
  // Xerces-C starts a line after that last newline too: a first match there
  // is empty, and an empty match at the end needs such a "^".
  Match match(XMLPlatformUtils::fgMemoryManager);
  if (!XPathRegex::matches(regex, pattern, input, &match)) return false;
  return !(static_cast<XMLSize_t>(match.getStartPos(0)) == length &&
           static_cast<XMLSize_t>(match.getEndPos(0)) == length);
}

bool FunctionMatches::matches(const XMLCh* input, const XMLCh* pattern, const XMLCh* flags) {
  if (pattern == nullptr || *pattern == 0) return true;
  const AutoDelete<RegularExpression> regex(compile(pattern, flags, XMLPlatformUtils::fgMemoryManager));
  return matches(input, regex.get(), isMultiLine(flags), pattern);
}
