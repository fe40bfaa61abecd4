// fn:doc: the URI text checked and handed to the context's resolvers.
#include <vantor/functions/document/FunctionDoc.hpp>

#include "DocumentURI.hpp"

#include <vantor/ast/StaticType.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>

// Loads one document by URI through the context's resolvers. An empty argument gives an empty
// result, and the URI text has its backslashes turned to slashes before it is checked and
// resolved.
const XMLCh FunctionDoc::name[] = u"doc";
const char FunctionDoc::signature[] = "($uri as xs:string?) as document-node()?";

FunctionDoc::FunctionDoc(const VectorOfASTNodes& args, XPath2MemoryManager* mm) : XQFunction(name, signature, args, mm) {}

FunctionDoc::~FunctionDoc() = default;

ASTNode* FunctionDoc::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  calculateSRCForArguments(context, false);
  // If the argument cannot be empty, the result is typed as exactly one document; otherwise as
  // zero or one.
  const bool once = getArguments()[0]->getStaticAnalysis().getStaticType().getMin() != 0;
  staticAnalysis_.getStaticType() = StaticType(StaticType::DOCUMENT_TYPE, once ? 1 : 0, 1);
  staticAnalysis_.setProperties(documentProperties);
  staticAnalysis_.availableDocumentsUsed(true);
  return this;
}

Sequence FunctionDoc::createSequence(DynamicContext* context, int) const {
  const Item::Ptr item = getParamNumber(1, context)->next(context);
  if (item.isNull()) return Sequence(context->getMemoryManager());
  // Must precede the validity check, so that a path such as dir\a.xml is checked as dir/a.xml.
  const XMLCh* uri = slashed(item->asString(context), context->getMemoryManager());
  if (!XPath2Utils::isValidURI(uri, context->getMemoryManager()))
    VANTOR_RAISE(FunctionException, u"FunctionDoc::createSequence",
                 u"Invalid argument to fn:doc function [err:FODC0005]", this);
  return context->resolveDocument(uri, this, projectionOf(queryPathTree_, context));
}
