// The side-effect walk: the node kinds and calls that count.
#include <vantor/optimizer/SideEffectFinder.hpp>

#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/functions/XQFunction.hpp>

#include <xercesc/util/XMLString.hpp>

#include <algorithm>
#include <iterator>

// Tells whether evaluating an expression could do more than yield a value. hasSideEffects runs a
// fresh finder over the tree, and each node is tested before its children: a creative or updating
// analysis, a call outside the built-in function URI or an opaque kind raises found_. Nothing
// lowers the flag, so later visits return at once.
XERCES_CPP_NAMESPACE_USE

namespace {

// Calls whose bodies the walk cannot see.
const ASTNode::whichType opaqueKinds[] = {ASTNode::FUNCTION_CALL,   ASTNode::USER_FUNCTION, ASTNode::FUNCTION_DEREF,
                                          ASTNode::PARTIAL_APPLY,   ASTNode::INLINE_FUNCTION, ASTNode::FUNCTION_REF,
                                          ASTNode::DEBUG_HOOK};

}  // namespace

ASTNode* SideEffectFinder::optimizeNode(ASTNode* node) {
  if (found_) return node;
  const StaticAnalysis& analysis = node->getStaticAnalysis();
  if (analysis.isCreative() || analysis.isUpdating()) {
    found_ = true;
    return node;
  }
  if (node->getType() == ASTNode::FUNCTION) {
    const XQFunction* call = static_cast<const XQFunction*>(node);
    // trace has the built-in URI yet counts, because it emits a message.
    found_ = !XMLString::equals(call->getFunctionURI(), XQFunction::XMLChFunctionURI) ||
             XMLString::equals(call->getFunctionName(), u"trace");
  } else {
    found_ = std::find(std::begin(opaqueKinds), std::end(opaqueKinds), node->getType()) != std::end(opaqueKinds);
  }
  if (found_) return node;
  return ASTVisitor::optimizeNode(node);
}

// A kind unknown to the visitor is taken as a hit.
ASTNode* SideEffectFinder::optimizeUnknown(ASTNode* node) {
  found_ = true;
  return node;
}

bool SideEffectFinder::hasSideEffects(ASTNode* node) {
  SideEffectFinder finder;
  finder.optimize(node);
  return finder.found();
}
