// Static resolution as a pass of the chain.
#include <vantor/optimizer/StaticResolver.hpp>

#include <vantor/ast/ASTNode.hpp>
#include <vantor/exceptions/XQException.hpp>

StaticResolver::StaticResolver(StaticContext* context, Optimizer* parent) : Optimizer(parent), context_(context) {}

StaticResolver::~StaticResolver() = default;

ASTNode* StaticResolver::optimize(ASTNode* node) {
  return node->staticResolution(context_);
}

// Resolving a query or a function belongs to their classes, which are not
// built yet, so no object reaches these.

void StaticResolver::optimize(XQQuery*) {
  vantorRaiseInternal(u"StaticResolver::optimize(XQQuery*): there is no compiled query class to resolve yet",
                      __FILE__, __LINE__);
}

XQUserFunction* StaticResolver::optimizeFunctionDef(XQUserFunction*) {
  vantorRaiseInternal(u"StaticResolver::optimizeFunctionDef: there is no user function class to resolve yet",
                      __FILE__, __LINE__);
}
