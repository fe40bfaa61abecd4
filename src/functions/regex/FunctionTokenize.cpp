// fn:tokenize.
#include <vantor/functions/regex/FunctionTokenize.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/XPathRegex.hpp>

#include <xercesc/util/ParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/RefVectorOf.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/util/regx/Match.hpp>

#include <cstddef>

// Splits a string at the matches of a regular expression and returns the pieces in order. A
// pattern that matches the zero-length string is refused before any splitting: in static typing
// when the expression is already compiled there, otherwise in createSequence right after
// compiling. addTokens does the splitting for both cases and relies on that check having been
// made.
XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionTokenize::name[] = u"tokenize";
const char FunctionTokenize::signature[] =
    "($input as xs:string?, $pattern as xs:string, $flags as xs:string) as xs:string*";

namespace {

const XMLCh operation[] = u"FunctionTokenize::createSequence";
const XMLCh emptyMatch[] = u"The pattern matches the zero-length string [err:FORX0003]";

// The stretches between the matches: a match at either end gives a zero-length token there.
void addTokens(const XMLCh* input, const XPathRegex* regex, Sequence& result, DynamicContext* context) {
  RefVectorOf<Match> matches(10, /*adoptElems=*/true, XMLPlatformUtils::fgMemoryManager);
  regex->allMatches(input, context, matches);
  XPath2MemoryManager* mm = context->getMemoryManager();
  ItemFactory* factory = context->getItemFactory();
  std::size_t position = 0;
  // For input ,a,b and pattern , the matches start at 0 and 2, so the loop adds a zero-length
  // token and then a, leaving position at 3 for the final b.
  for (XMLSize_t i = 0; i < matches.size(); ++i) {
    const Match* match = matches.elementAt(i);
    const std::size_t start = static_cast<std::size_t>(match->getStartPos(0));
    result.addItem(factory->createString(
        mm->getPooledString(input + position, static_cast<unsigned int>(start - position)), context));
    position = static_cast<std::size_t>(match->getEndPos(0));
  }
  // The rest after the last match is a token too; without a match it is the whole input.
  result.addItem(factory->createString(input + position, context));
}

}  // namespace

FunctionTokenize::FunctionTokenize(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : RegExpFunction(name, signature, args, mm) {}

FunctionTokenize::~FunctionTokenize() = default;

ASTNode* FunctionTokenize::staticTypingImpl(StaticContext* context) {
  const XMLCh typing[] = u"FunctionTokenize::staticTypingImpl";
  typeAndPrecompile(context, 3, typing);
  // Only a precompiled expression can be tested this early, and the branch of createSequence that
  // uses one does not test again.
  if (getRegExp() != nullptr && getRegExp()->matchesEmpty()) VANTOR_RAISE(FunctionException, typing, emptyMatch, this);
  return this;
}

Sequence FunctionTokenize::createSequence(DynamicContext* context, int) const {
  XPath2MemoryManager* mm = context->getMemoryManager();
  const Item::Ptr item = getParamNumber(1, context)->next(context);
  if (item.isNull()) return Sequence(mm);
  const XMLCh* input = item->asString(context);
  // Without this return a zero-length input would yield one zero-length token instead of the empty
  // sequence. Pattern and flags are not evaluated in this case.
  if (*input == 0) return Sequence(mm);

  Sequence result(mm);
  try {
    if (getRegExp() != nullptr) {
      addTokens(input, getRegExp(), result, context);
    } else {
      const XMLCh* pattern = nullptr;
      const XMLCh* flags = nullptr;
      evaluationPattern(context, 3, operation, pattern, flags);
      // addTokens only borrows the expression, which is deleted when this block is left, also by
      // an exception.
      const AutoDelete<XPathRegex> regex(compile(pattern, flags, context, XMLPlatformUtils::fgMemoryManager));
      if (regex->matchesEmpty()) VANTOR_RAISE(FunctionException, operation, emptyMatch, this);
      addTokens(input, regex.get(), result, context);
    }
  } catch (const ParseException& e) {
    // The more specific handler comes first, since ParseException is itself an XMLException.
    processParseException(e, operation, mm);
  } catch (const XMLException& e) {
    processMatchException(e, operation);
  }
  return result;
}
