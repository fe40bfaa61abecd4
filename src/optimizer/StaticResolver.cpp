// Static resolution as a pass of the chain.
#include <vantor/optimizer/StaticResolver.hpp>

#include <vantor/ast/ASTNode.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/simple-api/XQQuery.hpp>

StaticResolver::StaticResolver(StaticContext* context, Optimizer* parent) : Optimizer(parent), context_(context) {}

StaticResolver::~StaticResolver() = default;

ASTNode* StaticResolver::optimize(ASTNode* node) {
  return node->staticResolution(context_);
}

void StaticResolver::optimize(XQQuery* query) {
  query->staticResolution();
}

// Resolving a function belongs to its class, which is not built yet, so no
// object reaches this.

XQUserFunction* StaticResolver::optimizeFunctionDef(XQUserFunction*) {
  vantorRaiseInternal(u"StaticResolver::optimizeFunctionDef: there is no user function class to resolve yet",
                      __FILE__, __LINE__);
}
