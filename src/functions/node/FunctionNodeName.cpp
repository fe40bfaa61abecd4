// fn:node-name.
#include <vantor/functions/node/FunctionNodeName.hpp>

#include "NodeArgument.hpp"

#include <vantor/ast/StaticType.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>

// Returns the name of the argument node as a QName, or the empty sequence when there is no node or
// the node has no name. Static typing narrows the declared optional result where the argument's
// type allows it. Evaluation goes through firstNode and nameOf, which pass a null along until the
// last test.
const XMLCh FunctionNodeName::name[] = u"node-name";
const char FunctionNodeName::signature[] = "($arg as node()?) as xs:QName?";

FunctionNodeName::FunctionNodeName(const VectorOfASTNodes& args, XPath2MemoryManager* mm) : XQFunction(name, signature, args, mm) {}

FunctionNodeName::~FunctionNodeName() = default;

ASTNode* FunctionNodeName::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  calculateSRCForArguments(context, false);
  const StaticType& argument = getArguments()[0]->getStaticAnalysis().getStaticType();
  const StaticType named(StaticType::ELEMENT_TYPE | StaticType::ATTRIBUTE_TYPE | StaticType::PI_TYPE |
                         StaticType::NAMESPACE_TYPE);
  // The minimum and maximum must both be 1 and the whole type must lie within the four kinds:
  // exactly one element gives the result type 1..1, while an optional element has minimum 0 and
  // gives 0..1.
  const bool surelyNamed = argument.getMin() >= 1 && argument.getMax() == 1 && argument.isType(named);
  staticAnalysis_.getStaticType() = StaticType(StaticType::QNAME_TYPE, surelyNamed ? 1 : 0, 1);
  return this;
}

Sequence FunctionNodeName::createSequence(DynamicContext* context, int) const {
  Sequence result(context->getMemoryManager());
  const ATQNameOrDerived::Ptr qname = nameOf(firstNode(this, 1, context), context);
  if (qname.notNull()) result.addItem(Item::Ptr(qname));
  return result;
}
