// The static typing pass: the generic children-first rule and the visits
// that set up scopes, the context item type and modes for their children.
#include <vantor/optimizer/StaticTyper.hpp>

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/XQEffectiveBooleanValue.hpp>
#include <vantor/ast/XQVariable.hpp>
#include <vantor/context/AutoNodeSetOrderingReset.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/context/VariableTypeStore.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/functions/XQUserFunctionInstance.hpp>
#include <vantor/simple-api/XQQuery.hpp>

#include <cassert>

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
  if (global == nullptr) return item;
  XQQuery* module = context_->getModule();
  XQQuery* declaring = module != nullptr ? module->findModuleForVariable(item->getURI(), item->getName()) : nullptr;
  if (declaring != nullptr && declaring != module) {
    // Another module's variable: that module is typed first, in its own context.
    AutoContextSwap keep(context_, context_);
    declaring->staticTypingOnce(this);
    return item;
  }
  if (globalsUsed_ != nullptr) globalsUsed_->push_back(global);
  return item;
}

ASTNode* StaticTyper::optimizeUserFunction(XQUserFunctionInstance* item) {
  ASTVisitor::optimizeUserFunction(item);
  if (context_ == nullptr) return item;
  XQQuery* module = context_->getModule();
  if (module == nullptr) return item;
  XQQuery* declaring =
      module->findModuleForFunction(item->getFunctionURI(), item->getFunctionName(), item->getNumArgs());
  // Functions of the own module were typed before this expression.
  if (declaring != nullptr && declaring != module) {
    AutoContextSwap keep(context_, context_);
    declaring->staticTypingOnce(this);
  }
  return item;
}

ASTNode* StaticTyper::optimizeEffectiveBooleanValue(XQEffectiveBooleanValue* item) {
  AutoNodeSetOrderingReset unordered(context_, StaticContext::NODES_UNORDERED);
  item->setExpression(optimize(item->getExpression()));
  return item;
}

XQUserFunction* StaticTyper::optimizeFunctionDef(XQUserFunction* function) {
  function->staticTypingOnce(context_, this);
  return function;
}

void StaticTyper::optimize(XQQuery* query) {
  assert(context_ == query->getStaticContext() && "context_ == query->getStaticContext()");
  query->staticTyping(this);
}
