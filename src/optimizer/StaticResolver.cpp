// Static resolution as a pass of the chain.
#include <vantor/optimizer/StaticResolver.hpp>

#include <vantor/ast/ASTNode.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/functions/XQUserFunction.hpp>

StaticResolver::StaticResolver(StaticContext* context, Optimizer* parent) : Optimizer(parent), context_(context) {}

StaticResolver::~StaticResolver() = default;

ASTNode* StaticResolver::optimize(ASTNode* node) {
  return node->staticResolution(context_);
}

// Stage 1 ran with the query's resolution; the pass completes a function.
XQUserFunction* StaticResolver::optimizeFunctionDef(XQUserFunction* function) {
  function->staticResolutionStage2(context_);
  return function;
}

// Resolving a query belongs to its class, which is not built yet, so no
// object reaches this.

void StaticResolver::optimize(XQQuery*) {
  vantorRaiseInternal(u"StaticResolver::optimize(XQQuery*): there is no compiled query class to resolve yet",
                      __FILE__, __LINE__);
}

