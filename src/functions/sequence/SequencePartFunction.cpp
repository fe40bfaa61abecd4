// The typing shared by vantor:drop and vantor:take.
#include <vantor/functions/sequence/SequencePartFunction.hpp>

#include <vantor/ast/StaticType.hpp>

// Gives a call the item type of its first argument, with a cardinality that holds whatever the
// count argument turns out to be.
SequencePartFunction::SequencePartFunction(const XMLCh* name, const char* signature, const VectorOfASTNodes& args,
                                           XPath2MemoryManager* mm)
  : VantorFunction(name, signature, args, mm) {}

SequencePartFunction::~SequencePartFunction() = default;

ASTNode* SequencePartFunction::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  calculateSRCForArguments(context, false);
  StaticType& type = staticAnalysis_.getStaticType();
  type = getArguments()[0]->getStaticAnalysis().getStaticType();
  // The count may leave nothing, so the minimum is 0; the maximum cannot exceed the target's.
  type.setCardinality(0, type.getMax());
  return this;
}
