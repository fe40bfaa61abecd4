// The walk that collects the user functions reachable from a query's roots.
#include <vantor/optimizer/FunctionReferenceFinder.hpp>

#include <vantor/ast/XQGlobalVariable.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/functions/XQUserFunctionInstance.hpp>
#include <vantor/simple-api/ModuleCache.hpp>
#include <vantor/simple-api/XQQuery.hpp>

FunctionReferenceFinder::FunctionReferenceFinder() : ASTVisitor(nullptr) {}

FunctionReferenceFinder::~FunctionReferenceFinder() = default;

void FunctionReferenceFinder::record(XQUserFunction* function) {
  if (found_.insert(function).second) pending_.insert(function);
}

void FunctionReferenceFinder::optimize(XQQuery* query) {
  if (query->ownsModuleCache())
    for (XQQuery* module : query->getModuleCache()->getTypedModules()) optimize(module);
  for (XQGlobalVariable* variable : query->getVariables()) optimizeGlobalVar(variable);
  for (XQUserFunction*& function : query->getFunctions()) {
    if (!function->isTemplate()) continue;
    record(function);
    // Walked here, as a root, so not again from the pending set.
    pending_.erase(function);
    function = optimizeFunctionDef(function);
  }
  if (query->getQueryBody() != nullptr) query->setQueryBody(optimize(query->getQueryBody()));
}

ASTNode* FunctionReferenceFinder::optimizeUserFunction(XQUserFunctionInstance* item) {
  // The finder records; it never changes a definition, so dropping const is safe.
  record(const_cast<XQUserFunction*>(item->getFunction()));
  return ASTVisitor::optimizeUserFunction(item);
}

ASTNode* FunctionReferenceFinder::optimizeUnknown(ASTNode* node) {
  return node;
}

void FunctionReferenceFinder::drainPending() {
  while (!pending_.empty()) {
    XQUserFunction* function = *pending_.begin();
    pending_.erase(pending_.begin());
    if (function->getFunctionBody() != nullptr) function->setFunctionBody(optimize(function->getFunctionBody()));
  }
}
