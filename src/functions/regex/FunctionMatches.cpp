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
#include <xercesc/util/XMLUni.hpp>

// Tests a string against a regular expression. Static typing may prepare the expression through
// typeAndPrecompile; boolResult uses it when getRegExp has one and otherwise takes pattern and
// flags from the arguments at each evaluation. createResult only wraps that answer in a boolean
// item. The static matches works on plain texts and compiles an expression for a single test.
XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionMatches::name[] = u"matches";
const char FunctionMatches::signature[] =
    "($input as xs:string?, $pattern as xs:string, $flags as xs:string) as xs:boolean";

namespace {

const XMLCh operation[] = u"FunctionMatches::createSequence";

}  // namespace

FunctionMatches::FunctionMatches(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : RegExpFunction(name, signature, args, mm) {}

FunctionMatches::~FunctionMatches() = default;

ASTNode* FunctionMatches::staticTypingImpl(StaticContext* context) {
  // The 3 is the position of the flags in the signature. boolResult passes the same number to
  // evaluationPattern, so both must change together.
  typeAndPrecompile(context, 3, u"FunctionMatches::staticTypingImplSequence");
  return this;
}

Result FunctionMatches::createResult(DynamicContext* context, int) const {
  return Result(context->getItemFactory()->createBoolean(boolResult(context), context));
}

BoolResult FunctionMatches::boolResult(DynamicContext* context) const {
  const Item::Ptr item = getParamNumber(1, context)->next(context);
  // An empty first argument is tested as zero-length text, so the function answers with a boolean
  // and not with the empty sequence.
  const XMLCh* input = item.isNull() ? XMLUni::fgZeroLenString : item->asString(context);
  bool matched = false;
  // Covers the compilation as well as the match. ParseException derives from XMLException in
  // Xerces, so its handler has to stay first or pattern errors would be reported as match errors.
  try {
    if (getRegExp() != nullptr) {
      matched = getRegExp()->matches(input, context);
    } else {
      const XMLCh* pattern = nullptr;
      const XMLCh* flags = nullptr;
      evaluationPattern(context, 3, operation, pattern, flags);
      matched = matches(input, pattern, flags, context);
    }
  } catch (const ParseException& e) {
    processParseException(e, operation, context->getMemoryManager());
  } catch (const XMLException& e) {
    processMatchException(e, operation);
  }
  return matched ? BoolResult::True : BoolResult::False;
}

// Catches nothing itself. Exceptions from compiling or matching go to the caller: boolResult has
// handlers for them, and other callers need their own.
bool FunctionMatches::matches(const XMLCh* input, const XMLCh* pattern, const XMLCh* flags,
                              const DynamicContext* context) {
  // An empty pattern is found in every input, so the answer is known without compiling anything.
  if (pattern == nullptr || *pattern == 0) return true;
  // The expression lives only for this call, so it stays off the query's arena.
  const AutoDelete<XPathRegex> regex(compile(pattern, flags, context, XMLPlatformUtils::fgMemoryManager));
  return regex->matches(input == nullptr ? XMLUni::fgZeroLenString : input, context);
}
