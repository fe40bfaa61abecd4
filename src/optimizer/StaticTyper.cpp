// The static typing pass: the generic children-first rule and the visits
// that set up scopes, the context item type and modes for their children.
#include <vantor/optimizer/StaticTyper.hpp>

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/XQEffectiveBooleanValue.hpp>
#include <vantor/ast/XQNamespaceBinding.hpp>
#include <vantor/ast/XQVariable.hpp>
#include <vantor/context/AutoNodeSetOrderingReset.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/context/VariableTypeStore.hpp>
#include <vantor/exceptions/XQException.hpp>

namespace {

/// Puts the typer's context back however `run` ends.
class AutoContextSwap {
public:
  AutoContextSwap(StaticContext*& slot, StaticContext* context) : slot_(slot), saved_(slot) { slot_ = context; }
  ~AutoContextSwap() { slot_ = saved_; }
  AutoContextSwap(const AutoContextSwap&) = delete;
  AutoContextSwap& operator=(const AutoContextSwap&) = delete;

private:
  StaticContext*& slot_;
  StaticContext* saved_;
};

}  // namespace

StaticTyper::StaticTyper(StaticContext* context, Optimizer* parent) : ASTVisitor(parent), context_(context) {}

StaticTyper::~StaticTyper() = default;

ASTNode* StaticTyper::run(ASTNode* node, StaticContext* context) {
  AutoContextSwap swap(context_, context);
  return optimize(node);
}

ASTNode* StaticTyper::optimize(ASTNode* node) {
  ASTNode* walked = ASTVisitor::optimize(node);
  if (walked == node) return node->staticTypingImpl(context_);
  // A replacement is walked and typed in full.
  return optimize(walked);
}

ASTNode* StaticTyper::optimizeVariable(XQVariable* item) {
  if (context_ == nullptr) return item;
  XQGlobalVariable* global = nullptr;
  context_->getVariableTypeStore()->getVar(item->getURI(), item->getName(), &global);
  // Every global variable belongs to the module being typed until imported
  // modules exist; typing another module's variable first comes with them.
  if (global != nullptr && globalsUsed_ != nullptr) globalsUsed_->push_back(global);
  return item;
}

ASTNode* StaticTyper::optimizeEffectiveBooleanValue(XQEffectiveBooleanValue* item) {
  AutoNodeSetOrderingReset unordered(context_, StaticContext::NODES_UNORDERED);
  item->setExpression(optimize(item->getExpression()));
  return item;
}

ASTNode* StaticTyper::optimizeNamespaceBinding(XQNamespaceBinding* item) {
  const XQNamespaceBinding::Scope scope(context_, item->getResolver());
  item->setExpression(optimize(item->getExpression()));
  return item;
}

// Typing a query hands over to the query class, and typing a function to the
// user function class; neither is built yet, so no object reaches these.

void StaticTyper::optimize(XQQuery*) {
  vantorRaiseInternal(u"StaticTyper::optimize(XQQuery*): there is no compiled query class to type yet", __FILE__,
                      __LINE__);
}

XQUserFunction* StaticTyper::optimizeFunctionDef(XQUserFunction*) {
  vantorRaiseInternal(u"StaticTyper::optimizeFunctionDef: there is no user function class to type yet", __FILE__,
                      __LINE__);
}
