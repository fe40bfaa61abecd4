// fn:replace.
#include <vantor/functions/regex/FunctionReplace.hpp>

#include <vantor/ast/AnalyzeStringResult.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/XPathRegex.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/ParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/RefVectorOf.hpp>
#include <xercesc/util/RuntimeException.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/util/regx/Match.hpp>

// Replaces the matches of a regular expression in a string with an expanded replacement text.
// createSequence checks the replacement first, then uses the expression held since static typing
// if there is one, or else evaluates pattern and flags and compiles them for this call. Both ways
// end in the replace overload that takes a compiled expression, which walks the matches from left
// to right and copies the stretches between them unchanged. Regex exceptions travel up to
// createSequence, which hands them to the base class handlers.
XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionReplace::name[] = u"replace";
const char FunctionReplace::signature[] =
    "($input as xs:string?, $pattern as xs:string, $replacement as xs:string, $flags as xs:string) as xs:string";

namespace {

const XMLCh operation[] = u"FunctionReplace::createSequence";

bool isDigit(XMLCh c) {
  return c >= u'0' && c <= u'9';
}

// The reason a replacement text is refused, or null when it is sound.
const XMLCh* replacementError(const XMLCh* replacement) {
  // Reading p[1] stays in bounds: after the last character it is the terminator, which fails both
  // tests, so a text ending in a lone '$' or '\' is refused.
  for (const XMLCh* p = replacement; *p != 0; ++p) {
    if (*p == u'$') {
      if (!isDigit(p[1])) return u"Invalid replacement pattern - '$' without following digit [err:FORX0004]";
      ++p;
    } else if (*p == u'\\') {
      if (p[1] != u'$' && p[1] != u'\\')
        return u"Invalid replacement pattern - '\\' without following '$' or '\\' [err:FORX0004]";
      // Skips the second half of the pair, so it is not taken for the start of a new escape;
      // otherwise the text \\a would be refused at its second backslash.
      ++p;
    }
  }
  return nullptr;
}

// XMLBuffer::append reads a count of 0 as "up to the terminator", which for
// an empty span would copy the rest of the input.
void appendSpan(XMLBuffer& out, const XMLCh* text, int length) {
  if (length > 0) out.append(text, static_cast<XMLSize_t>(length));
}

// Appends `replacement` for one match: $N is group N (as many digits as still
// name a group of the pattern, $0 the whole match), \$ and \\ the characters.
// A text the check refuses is taken literally where it is unsound.
void appendReplacement(const XMLCh* input, const Match* match, const XMLCh* replacement, XMLBuffer& out) {
  // The match counts the whole match as group 0, so one less is the highest group number.
  const int groups = match->getNoGroups() - 1;
  for (const XMLCh* p = replacement; *p != 0; ++p) {
    if (*p == u'\\' && p[1] != 0) {
      out.append(*++p);
    } else if (*p == u'$' && isDigit(p[1])) {
      // The first digit is always taken, further ones only while the number still names a group.
      // With 12 groups $12 is group 12; with 3 groups it is group 1 followed by a literal 2.
      int group = *++p - u'0';
      while (isDigit(p[1]) && group * 10 + (p[1] - u'0') <= groups) group = group * 10 + (*++p - u'0');
      int start = 0;
      int end = 0;
      // When groupSpan returns false nothing is appended, so the reference leaves no trace in the
      // result.
      if (AnalyzeStringResult::groupSpan(match, group, start, end)) appendSpan(out, input + start, end - start);
    } else {
      out.append(*p);
    }
  }
}

}  // namespace

FunctionReplace::FunctionReplace(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : RegExpFunction(name, signature, args, mm) {}

FunctionReplace::~FunctionReplace() = default;

ASTNode* FunctionReplace::staticTypingImpl(StaticContext* context) {
  typeAndPrecompile(context, 4, u"FunctionReplace::staticTypingImpl");
  return this;
}

Sequence FunctionReplace::createSequence(DynamicContext* context, int) const {
  XPath2MemoryManager* mm = context->getMemoryManager();
  // The item stays in a local variable because its text is used until the matching is done. An
  // empty sequence counts as the zero-length string.
  const Item::Ptr inputItem = getParamNumber(1, context)->next(context);
  const XMLCh* input = inputItem.isNull() ? XMLUni::fgZeroLenString : inputItem->asString(context);
  const Item::Ptr replacementItem = getParamNumber(3, context)->next(context);
  const XMLCh* replacement = replacementItem->asString(context);
  // Checked before any matching, so an unsound replacement is an error even if the pattern matches
  // nowhere.
  if (const XMLCh* reason = replacementError(replacement)) VANTOR_RAISE(FunctionException, operation, reason, this);

  XMLCh* result = nullptr;
  try {
    if (getRegExp() != nullptr) {
      result = replace(input, getRegExp(), replacement, context, mm);
    } else {
      const XMLCh* pattern = nullptr;
      const XMLCh* flags = nullptr;
      evaluationPattern(context, 4, operation, pattern, flags);
      result = replace(input, pattern, replacement, flags, context, mm);
    }
  } catch (const ParseException& e) {
    // ParseException derives from XMLException, so its handler has to come first or the general
    // one would take pattern errors as well.
    processParseException(e, operation, mm);
  } catch (const XMLException& e) {
    processMatchException(e, operation);
  }
  const Item::Ptr item = context->getItemFactory()->createString(result, context);
  mm->deallocate(result);
  return Sequence(item, mm);
}

XMLCh* FunctionReplace::replace(const XMLCh* input, const XPathRegex* regex, const XMLCh* replacement,
                                const DynamicContext* context, MemoryManager* mm) {
  if (regex->matchesEmpty()) ThrowXMLwithMemMgr(RuntimeException, XMLExcepts::Regex_RepPatMatchesZeroString, mm);
  RefVectorOf<Match> matches(10, /*adoptElems=*/true, XMLPlatformUtils::fgMemoryManager);
  const XMLSize_t length = XMLString::stringLen(input);
  regex->allMatches(input, context, matches);
  XMLBuffer result(length + 1, mm);
  int position = 0;
  // Position is the end of the previous match. For input abcb, pattern b and replacement x, the
  // first match appends a and x and moves it to 2, the second appends c and x and moves it to 4,
  // which gives axcx.
  for (XMLSize_t i = 0; i < matches.size(); ++i) {
    const Match* match = matches.elementAt(i);
    appendSpan(result, input + position, match->getStartPos(0) - position);
    appendReplacement(input, match, replacement, result);
    position = match->getEndPos(0);
  }
  result.append(input + position);
  // The buffer dies with this call, so the text is copied out; the caller owns the copy and must
  // give it back to the same memory manager.
  return XMLString::replicate(result.getRawBuffer(), mm);
}

XMLCh* FunctionReplace::replace(const XMLCh* input, const XMLCh* pattern, const XMLCh* replacement, const XMLCh* flags,
                                const DynamicContext* context, MemoryManager* mm) {
  // The expression lives only for this call, so it stays off the query's arena.
  const AutoDelete<XPathRegex> regex(compile(pattern, flags, context, XMLPlatformUtils::fgMemoryManager));
  return replace(input, regex.get(), replacement, context, mm);
}
