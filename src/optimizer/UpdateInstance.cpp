// Re-pointing of user-function calls from one definition to another.
#include <vantor/optimizer/UpdateInstance.hpp>

#include <vantor/functions/XQUserFunctionInstance.hpp>

// Redirects calls of `from_` to `to_` during a tree walk, matching definitions by address, not by
// name or signature. optimizeFunctionDef swaps the definition itself without walking either body.
UpdateInstance::UpdateInstance(const XQUserFunction* from, XQUserFunction* to)
  : ASTVisitor(nullptr), from_(from), to_(to) {}

UpdateInstance::~UpdateInstance() = default;

XQUserFunction* UpdateInstance::optimizeFunctionDef(XQUserFunction* function) {
  return function == from_ ? to_ : function;
}

ASTNode* UpdateInstance::optimizeUserFunction(XQUserFunctionInstance* item) {
  if (item->getFunction() == from_) item->setFunction(to_);
  // The base visit still runs for redirected calls, after the switch.
  return ASTVisitor::optimizeUserFunction(item);
}

ASTNode* UpdateInstance::optimizeUnknown(ASTNode* node) {
  return node;
}
