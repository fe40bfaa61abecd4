// Static resolution as a pass of the chain.
#include <vantor/optimizer/StaticResolver.hpp>

#include <vantor/ast/ASTNode.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/simple-api/XQQuery.hpp>

StaticResolver::StaticResolver(StaticContext* context, Optimizer* parent) : Optimizer(parent), context_(context) {}

StaticResolver::~StaticResolver() = default;

ASTNode* StaticResolver::optimize(ASTNode* node) {
  return node->staticResolution(context_);
}

void StaticResolver::optimize(XQQuery* query) {
  query->staticResolution();
}

// Stage 1 ran with the query's resolution; the pass completes a function.
XQUserFunction* StaticResolver::optimizeFunctionDef(XQUserFunction* function) {
  function->staticResolutionStage2(context_);
  return function;
}
