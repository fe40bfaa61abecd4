// The frame of an expression: its node and its query plan.
#include <vantor/debug/ASTStackFrame.hpp>

#include <vantor/ast/ASTNode.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/optimizer/ASTToXML.hpp>
#include <vantor/simple-api/VantorConfiguration.hpp>

ASTStackFrame::ASTStackFrame(const ASTNode* node, DynamicContext* context) : StackFrame(node, context) {}

ASTStackFrame::~ASTStackFrame() = default;

const ASTNode* ASTStackFrame::getASTNode() const {
  // The location is the node itself, seen through its base.
  return static_cast<const ASTNode*>(getLocationInfo());
}

const TupleNode* ASTStackFrame::getTupleNode() const {
  return nullptr;
}

std::string ASTStackFrame::getQueryPlan() const {
  AutoDelete<ASTToXML> writer(getContext()->getConfiguration()->createASTToXML());
  return writer->print(getASTNode(), getContext());
}
