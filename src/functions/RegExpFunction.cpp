// The base of the regular-expression functions.
#include <vantor/functions/RegExpFunction.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/simple-api/ResourceLimits.hpp>
#include <vantor/utils/XPathRegex.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/ParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

// Evaluates, checks and compiles the pattern and flags of regular-expression calls. When both are
// constants, typing compiles them once and keeps the compiled form together with its texts;
// otherwise evaluationPattern can fetch them at run time. The flags pass through checkRegexpOpts
// on both paths, and Xerces exceptions from parsing or matching become function errors with a FORX
// code.
XERCES_CPP_NAMESPACE_USE

namespace {

// The string value of the first item of `argument`, pooled; the zero-length text for none.
const XMLCh* firstString(const ASTNode* argument, DynamicContext* context) {
  // The text is pooled because the item, and any string it owns, may go away on return.
  const Item::Ptr item = argument->createResult(context, 0)->next(context);
  if (item.isNull()) return XMLUni::fgZeroLenString;
  return context->getMemoryManager()->getPooledString(item->asString(context));
}

}  // namespace

RegExpFunction::RegExpFunction(const XMLCh* name, const char* signature, const VectorOfASTNodes& args,
                               XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

RegExpFunction::~RegExpFunction() = default;

XPathRegex* RegExpFunction::compile(const XMLCh* pattern, const XMLCh* flags, const StaticContext* context,
                                    MemoryManager* mm) {
  return XPathRegex::compile(pattern, flags, ResourceLimits::of(context), mm);
}

void RegExpFunction::copyRegExp(const RegExpFunction* from, XPath2MemoryManager* mm) {
  // The pattern and flags texts are stored only after a successful compile, so a null regExp_
  // means there is nothing to carry over.
  if (from->regExp_ == nullptr) return;
  pattern_ = mm->getPooledString(from->pattern_);
  flags_ = mm->getPooledString(from->flags_);
  regExp_ = from->regExp_->clone(mm);
}

void RegExpFunction::checkRegexpOpts(const XMLCh* flags, const XMLCh* operation) const {
  // A zero-length text passes, and repeats such as 'ii' are accepted; 'iq' raises at the q.
  for (const XMLCh* p = flags; *p != 0; ++p) {
    if (*p != u'i' && *p != u'm' && *p != u's' && *p != u'x')
      VANTOR_RAISE(FunctionException, operation, u"Invalid regular expression flags [err:FORX0001].", this);
  }
}

void RegExpFunction::processParseException(const ParseException& e, const XMLCh* operation,
                                           XPath2MemoryManager*) const {
  XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
  reason.set(u"Invalid regular expression: ");
  reason.append(e.getMessage());
  reason.append(u" [err:FORX0002]");
  VANTOR_RAISE(FunctionException, operation, reason.getRawBuffer(), this);
}

void RegExpFunction::typeAndPrecompile(StaticContext* context, std::size_t flagsArgument, const XMLCh* operation) {
  staticAnalysis_.clearExceptType();
  calculateSRCForArguments(context, false);
  // An expression compiled earlier is kept, so typing the call a second time doesn't compile it
  // again.
  if (context == nullptr || regExp_ != nullptr) return;
  const VectorOfASTNodes& args = getArguments();
  if (!args[1]->isConstant()) return;
  // flagsArgument counts from one: with 3, a call of three arguments has its flags at args[2], and
  // a call of two has none.
  if (args.size() >= flagsArgument && !args[flagsArgument - 1]->isConstant()) return;

  XPath2MemoryManager* mm = context->getMemoryManager();
  const AutoDelete<DynamicContext> constants(context->createDynamicContext(XMLPlatformUtils::fgMemoryManager));
  // Pooled strings are to come from the static context's manager, though the temporary context
  // itself is made with the global one.
  constants->setMemoryManager(mm);
  const XMLCh* pattern = nullptr;
  const XMLCh* flags = XMLUni::fgZeroLenString;
  try {
    pattern = firstString(args[1], constants.get());
    if (args.size() >= flagsArgument) flags = firstString(args[flagsArgument - 1], constants.get());
  } catch (const XQException&) {
    // An argument that fails may never be evaluated: its error waits for the run.
    return;
  }
  // Stands outside the try above, so bad constant flags raise during typing instead of waiting for
  // the run.
  if (args.size() >= flagsArgument) checkRegexpOpts(flags, operation);
  try {
    regExp_ = compile(pattern, flags, context, mm);
  } catch (const ParseException& e) {
    // Raised from inside a handler, the new error isn't caught by the XQException clause below.
    processParseException(e, operation, mm);
  } catch (const XQException&) {
    // A pattern past this implementation's limits is refused only if it is used.
    return;
  }
  pattern_ = mm->getPooledString(pattern);
  flags_ = mm->getPooledString(flags);
}

// An empty sequence for either argument counts as zero-length text. Both results are pooled or
// static strings, so the caller doesn't free them.
void RegExpFunction::evaluationPattern(DynamicContext* context, std::size_t flagsArgument, const XMLCh* operation,
                                       const XMLCh*& pattern, const XMLCh*& flags) const {
  pattern = firstString(getArguments()[1], context);
  flags =
      getNumArgs() >= flagsArgument ? firstString(getArguments()[flagsArgument - 1], context) : XMLUni::fgZeroLenString;
  checkRegexpOpts(flags, operation);
}

void RegExpFunction::processMatchException(const XMLException& e, const XMLCh* operation) const {
  // VANTOR_RAISE leaves by exception, so no case falls into the next.
  switch (e.getCode()) {
    case XMLExcepts::Regex_RepPatMatchesZeroString:
      VANTOR_RAISE(FunctionException, operation, u"The pattern matches the zero-length string [err:FORX0003]", this);
    case XMLExcepts::Regex_InvalidRepPattern:
      VANTOR_RAISE(FunctionException, operation, u"Invalid replacement pattern [err:FORX0004]", this);
    default: {
      XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
      reason.set(u"The regular expression could not be matched: ");
      reason.append(e.getMessage());
      reason.append(u" [err:FORX0002]");
      VANTOR_RAISE(FunctionException, operation, reason.getRawBuffer(), this);
    }
  }
}
