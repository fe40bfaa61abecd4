// fn:root.
#include <vantor/functions/node/FunctionRoot.hpp>

#include "NodeArgument.hpp"

#include <vantor/ast/StaticType.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>

// Returns the root of the tree that holds the argument node, or the empty sequence for an empty
// argument. Static resolution supplies a default argument, so it has to run before static typing
// and evaluation, which read the first argument without a check. Static typing may replace the
// whole call by its argument.
const XMLCh FunctionRoot::name[] = u"root";
const char FunctionRoot::signature[] = "($arg as node()?) as node()?";

FunctionRoot::FunctionRoot(const VectorOfASTNodes& args, XPath2MemoryManager* mm) : XQFunction(name, signature, args, mm) {}

FunctionRoot::~FunctionRoot() = default;

ASTNode* FunctionRoot::staticResolution(StaticContext* context) {
  // Comes before resolveArguments so that an added argument is resolved as well.
  defaultToContextItem(1);
  resolveArguments(context, false);
  return this;
}

ASTNode* FunctionRoot::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  // With at most one node in the result, order, grouping and the same-document property hold
  // trivially.
  staticAnalysis_.setProperties(StaticAnalysis::PROP_DOCUMENT_ORDER | StaticAnalysis::PROP_PEER |
                                StaticAnalysis::PROP_GROUPED | StaticAnalysis::PROP_SAME_DOCUMENT |
                                StaticAnalysis::PROP_ONE_NODE);
  staticAnalysis_.getStaticType() = StaticType(StaticType::NODE_TYPE, 0, 1);
  ASTNode*& argument = getArguments()[0];
  staticAnalysis_.add(argument->getStaticAnalysis());
  // Tested before the substitution below, which returns the argument instead of the call and would
  // skip this error.
  if (argument->getStaticAnalysis().isUpdating())
    VANTOR_RAISE(StaticErrorException, u"FunctionRoot::staticTyping",
                 u"It is a static error for an argument to a function to be an updating expression [err:XUST0001]",
                 this);
  const StaticType& type = argument->getStaticAnalysis().getStaticType();
  // A document node is its own root, so exactly one of them needs no call at all.
  if (type.getMin() == 1 && type.getMax() == 1 && type.isType(StaticType(StaticType::DOCUMENT_TYPE)))
    return substitute(argument);
  return this;
}

Sequence FunctionRoot::createSequence(DynamicContext* context, int) const {
  Sequence result(context->getMemoryManager());
  const Node::Ptr node = firstNode(this, 1, context);
  if (node.notNull()) result.addItem(Item::Ptr(node->root(context)));
  return result;
}
