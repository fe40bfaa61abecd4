// Deferred function conversion: replaced at resolution by the conversion chain.
#include <vantor/ast/XQFunctionConversion.hpp>

#include <vantor/schema/SequenceType.hpp>

// Resolution wraps the operand in whatever nodes convertFunctionArg chooses for the type, puts
// them in this node's place and resolves them; typing and evaluation do no work here.
XQFunctionConversion::XQFunctionConversion(ASTNode* expr, SequenceType* type, XPath2MemoryManager* mm)
  : ASTNodeImpl(FUNCTION_CONVERSION, mm), expr_(expr), seqType_(type) {}

XQFunctionConversion::~XQFunctionConversion() = default;

ASTNode* XQFunctionConversion::staticResolution(StaticContext* context) {
  seqType_->staticResolution(context);
  expr_ = seqType_->convertFunctionArg(expr_, context, /*numericFunction=*/false, seqType_);
  ASTNode* chain = substitute(expr_);
  // The operand was handed over unresolved, so it is resolved here as part of the chain.
  return chain->staticResolution(context);
}

ASTNode* XQFunctionConversion::staticTypingImpl(StaticContext*) {
  return this;
}

Result XQFunctionConversion::createResult(DynamicContext*, int) const {
  return Result();
}
