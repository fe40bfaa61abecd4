// The frame of a clause: its clause and its query plan.
#include <vantor/debug/TupleStackFrame.hpp>

#include <vantor/ast/TupleNode.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/optimizer/ASTToXML.hpp>
#include <vantor/simple-api/VantorConfiguration.hpp>

TupleStackFrame::TupleStackFrame(const TupleNode* clause, DynamicContext* context) : StackFrame(clause, context) {}

TupleStackFrame::~TupleStackFrame() = default;

const ASTNode* TupleStackFrame::getASTNode() const {
  return nullptr;
}

const TupleNode* TupleStackFrame::getTupleNode() const {
  // The location is the clause itself, seen through its base.
  return static_cast<const TupleNode*>(getLocationInfo());
}

std::string TupleStackFrame::getQueryPlan() const {
  AutoDelete<ASTToXML> writer(getContext()->getConfiguration()->createASTToXML());
  return writer->print(getTupleNode(), getContext());
}
