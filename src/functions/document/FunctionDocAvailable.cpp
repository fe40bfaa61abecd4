// fn:doc-available: the resolution of fn:doc, its loading failures answering false.
#include <vantor/functions/document/FunctionDocAvailable.hpp>

#include "DocumentURI.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/runtime/Sequence.hpp>

#include <xercesc/util/XMLException.hpp>

// Tells whether a document can be loaded by actually resolving it and testing for a non-empty
// result. The URI is prepared as in fn:doc, and load failures become false. The answer is computed
// in boolResult, which createResult wraps in a boolean item.
XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionDocAvailable::name[] = u"doc-available";
const char FunctionDocAvailable::signature[] = "($uri as xs:string?) as xs:boolean";

FunctionDocAvailable::FunctionDocAvailable(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionDocAvailable::~FunctionDocAvailable() = default;

ASTNode* FunctionDocAvailable::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  calculateSRCForArguments(context, false);
  staticAnalysis_.availableDocumentsUsed(true);
  return this;
}

Result FunctionDocAvailable::createResult(DynamicContext* context, int) const {
  return Result(Item::Ptr(context->getItemFactory()->createBoolean(boolResult(context), context)));
}

BoolResult FunctionDocAvailable::boolResult(DynamicContext* context) const {
  const Sequence argument = getParamNumber(1, context)->toSequence(context);
  // An empty argument answers false without asking a resolver.
  if (argument.isEmpty()) return BoolResult::False;
  const XMLCh* uri = slashed(argument.first()->asString(context), context->getMemoryManager());
  // This stands outside the try block on purpose of effect: a malformed URI raises FODC0005
  // instead of answering false.
  if (!XPath2Utils::isValidURI(uri, context->getMemoryManager()))
    VANTOR_RAISE(FunctionException, u"FunctionDocAvailable::boolResult",
                 u"Invalid argument to fn:doc-available function [err:FODC0005]", this);
  // Only failures to load mean "not available": an interrupt or a failed
  // allocation must still stop the query.
  try {
    // No projection tree is passed, as only the existence of the document matters here. An empty
    // sequence from the resolver also means false.
    return BoolResult(!context->resolveDocument(uri, this, nullptr).isEmpty());
  } catch (XQException&) {
    return BoolResult::False;
  } catch (XMLException&) {
    return BoolResult::False;
  }
}
