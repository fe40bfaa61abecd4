// fn:collection: the default or a named collection from the context's resolvers.
#include <vantor/functions/document/FunctionCollection.hpp>

#include "DocumentURI.hpp"

#include <vantor/ast/StaticType.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>

// Returns the nodes of a collection by asking the context, which holds the resolvers. With no
// argument or an empty one it asks for the default collection; otherwise the URI is checked and
// passed on.
const XMLCh FunctionCollection::name[] = u"collection";
const char FunctionCollection::signature[] = "($arg as xs:string?) as node()*";

FunctionCollection::FunctionCollection(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionCollection::~FunctionCollection() = default;

ASTNode* FunctionCollection::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  calculateSRCForArguments(context, false);
  staticAnalysis_.getStaticType() = StaticType(StaticType::NODE_TYPE, 0, StaticType::UNLIMITED);
  // These promise sorted results to the rest of the query, so resolvers must deliver nodes in
  // document order.
  staticAnalysis_.setProperties(StaticAnalysis::PROP_DOCUMENT_ORDER | StaticAnalysis::PROP_SUBTREE |
                                StaticAnalysis::PROP_GROUPED);
  staticAnalysis_.availableCollectionsUsed(true);
  return this;
}

Sequence FunctionCollection::createSequence(DynamicContext* context, int) const {
  const QueryPathNode* tree = projectionOf(queryPathTree_, context);
  const Item::Ptr item = getNumArgs() == 0 ? Item::Ptr() : getParamNumber(1, context)->next(context);
  // Both the missing and the empty argument arrive here as a null item.
  if (item.isNull()) return context->resolveDefaultCollection(tree);
  const XMLCh* uri = item->asString(context);
  // A malformed URI raises FODC0004 before any resolver is asked.
  if (!XPath2Utils::isValidURI(uri, context->getMemoryManager()))
    VANTOR_RAISE(FunctionException, u"FunctionCollection::createSequence", u"Invalid URI format [err:FODC0004]",
                 this);
  return context->resolveCollection(uri, this, tree);
}
