// vantor:parse-html.
#include <vantor/functions/extension/FunctionParseHTML.hpp>

#include "NewNodes.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>

// Gives the empty sequence for an absent argument and raises a FunctionException for a string,
// because parseHTML in this build does nothing but raise. The call is still typed as one that
// makes a new node.
const XMLCh FunctionParseHTML::name[] = u"parse-html";
const char FunctionParseHTML::signature[] = "($html as xs:string?) as document-node()?";

FunctionParseHTML::FunctionParseHTML(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : VantorFunction(name, signature, args, mm) {}

FunctionParseHTML::~FunctionParseHTML() = default;

ASTNode* FunctionParseHTML::staticTypingImpl(StaticContext* context) {
  typeAsNewNode(this, staticAnalysis_, context);
  return this;
}

Sequence FunctionParseHTML::createSequence(DynamicContext* context, int) const {
  const Item::Ptr item = getParamNumber(1, context)->next(context);
  // Tested before asString, which needs an item to work on.
  if (item.isNull()) return Sequence(context->getMemoryManager());
  const XMLCh* html = item->asString(context);
  // The error from parseHTML passes out through buildNodes, which frees its builder on the way.
  return buildNodes(queryPathTree_, context, [&](EventHandler* handler) { parseHTML(html, handler, context, this); });
}

void FunctionParseHTML::parseHTML(const XMLCh*, EventHandler*, DynamicContext*, const LocationInfo* location) {
  VANTOR_RAISE(FunctionException, u"FunctionParseHTML::parseHTML",
               u"Vantor was not compiled with HTML Tidy support [err:VANTOR]", location);
}
