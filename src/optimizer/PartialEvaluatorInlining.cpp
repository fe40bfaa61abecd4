// The partial evaluator's inlining: calls of user functions and of inline
// function literals become FLWORs binding the arguments with lets, lets are
// inlined into their uses, nested FLWORs merge, and user functions that
// nothing can call leave their query.
#include <vantor/optimizer/PartialEvaluator.hpp>

#include "PartialEvaluatorSupport.hpp"

#include <vantor/ast/ContextTuple.hpp>
#include <vantor/ast/ForTuple.hpp>
#include <vantor/ast/LetTuple.hpp>
#include <vantor/ast/OrderByTuple.hpp>
#include <vantor/ast/WhereTuple.hpp>
#include <vantor/ast/XQFunctionCoercion.hpp>
#include <vantor/ast/XQFunctionDeref.hpp>
#include <vantor/ast/XQInlineFunction.hpp>
#include <vantor/ast/XQPartialApply.hpp>
#include <vantor/ast/XQReturn.hpp>
#include <vantor/ast/XQSequence.hpp>
#include <vantor/ast/XQVariable.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/functions/XQUserFunctionInstance.hpp>
#include <vantor/optimizer/ASTCounter.hpp>
#include <vantor/optimizer/ASTReleaser.hpp>
#include <vantor/optimizer/CountVarUse.hpp>
#include <vantor/optimizer/FunctionReferenceFinder.hpp>
#include <vantor/optimizer/InlineVar.hpp>
#include <vantor/simple-api/ModuleCache.hpp>
#include <vantor/simple-api/XQQuery.hpp>

#include <algorithm>

using namespace partial_evaluation;

namespace {

const XMLCh inlineArgPrefix[] = u"inline_arg";

/// Clears the one slot of a parent that holds a given child, walking no deeper.
class Detacher : public ASTVisitor {
public:
  explicit Detacher(const ASTNode* child) : child_(child) {}
  void run(ASTNode* parent) {
    top_ = true;
    optimize(parent);
  }
  using ASTVisitor::optimize;
  ASTNode* optimizeNode(ASTNode* node) override {
    if (!top_) return node == child_ ? nullptr : node;
    top_ = false;
    return ASTVisitor::optimizeNode(node);
  }
  // Only the parent's own slots are looked at, never a chain below it.
  bool isChainLink(const ASTNode*) const override { return false; }
  TupleNode* optimizeTupleNode(TupleNode* clause) override { return clause; }
  XQUserFunction* optimizeFunctionDef(XQUserFunction* function) override { return function; }
  ASTNode* optimizeUnknown(ASTNode* node) override { return node; }

private:
  const ASTNode* child_;
  bool top_ = false;
};

/// The FLWOR that binds `args` to the parameters of `signature` (first with
/// first, up to the shorter list; a null argument is a placeholder and binds
/// nothing) and returns `body`, in which the parameters' references now
/// name the new variables. The arguments are copied, `body` is consumed.
XQReturn* bindArguments(const VectorOfASTNodes& args, const FunctionSignature* signature, ASTNode* body,
                        bool keepParameterURI, const LocationInfo* location, DynamicContext* context) {
  XPath2MemoryManager* mm = context->getMemoryManager();
  TupleNode* chain = new (mm) ContextTuple(mm);
  chain->setLocationInfo(location);
  const VectorOfArgumentSpecs* specs = signature != nullptr ? signature->getArgSpecs() : nullptr;
  const std::size_t count = specs != nullptr ? std::min(args.size(), specs->size()) : 0;
  for (std::size_t i = 0; i < count; ++i) {
    const ArgumentSpec* spec = (*specs)[i];
    const ASTNode* argument = args[i];
    // A call binds its arguments lazily, but a let evaluates its value: an
    // argument the body never reads must not be bound at all.
    if (argument == nullptr || CountVarUse::count(spec->getURI(), spec->getName(), body) == 0) continue;
    const XMLCh* uri = keepParameterURI ? spec->getURI() : nullptr;
    const XMLCh* name = context->allocateTempVarName(keepParameterURI ? spec->getName() : inlineArgPrefix);
    LetTuple* let = new (mm) LetTuple(chain, uri, name, argument->copy(context), mm);
    let->setLocationInfo(location);
    chain = let;

    XQVariable* temporary = new (mm) XQVariable(uri, name, mm);
    temporary->setLocationInfo(argument);
    StaticAnalysis& analysis = temporary->getStaticAnalysis();
    analysis.getStaticType() = typeOf(argument);
    analysis.setProperties(argument->getStaticAnalysis().getProperties() &
                           ~(StaticAnalysis::PROP_SUBTREE | StaticAnalysis::PROP_SAME_DOCUMENT));
    analysis.variableUsed(uri, name);
    InlineVar inliner(context);
    inliner.setVariable(spec->getURI(), spec->getName(), temporary);
    inliner.setLetTuple(nullptr, false);
    body = inliner.run(body, false);
    temporary->release();
  }
  XQReturn* result = new (mm) XQReturn(chain, body, mm);
  result->setLocationInfo(location);
  return result;
}

/// An inline function whose body can stand in for a call: it holds no
/// definition of its own any more, and its body does not ask for the focus
/// it would otherwise pick up at the call.
const XQInlineFunction* inlinableLiteral(const ASTNode* expression) {
  if (expression->getType() != ASTNode::INLINE_FUNCTION) return nullptr;
  const XQInlineFunction* function = static_cast<const XQInlineFunction*>(expression);
  if (function->getUserFunction() != nullptr || function->getInstance() == nullptr) return nullptr;
  if (function->getInstance()->getStaticAnalysis().areContextFlagsUsed()) return nullptr;
  return function;
}

/// A folded value: as cheap to copy as to read, so worth inlining anywhere.
bool isLiteralValue(const ASTNode* expression) {
  const int kind = expression->getType();
  if (kind < ASTNode::SEQUENCE) return true;
  if (kind != ASTNode::SEQUENCE) return false;
  const VectorOfASTNodes& members = static_cast<const XQSequence*>(expression)->getChildren();
  return std::all_of(members.begin(), members.end(),
                     [](const ASTNode* member) { return member->getType() < ASTNode::SEQUENCE; });
}

bool hasClauseOfType(const TupleNode* clause, TupleNode::Type type) {
  for (; clause != nullptr; clause = clause->getParent())
    if (clause->getType() == type) return true;
  return false;
}

void keepFound(XQQuery* query, const std::set<XQUserFunction*>& found) {
  XQQuery::UserFunctions& functions = query->getFunctions();
  XQQuery::UserFunctions kept;
  for (XQUserFunction* function : functions) {
    if (found.count(function) != 0) {
      kept.push_back(function);
      continue;
    }
    if (function->getFunctionBody() == nullptr) continue;
    function->getFunctionBody()->release();
    function->setFunctionBody(nullptr);
  }
  functions.swap(kept);
}

}  // namespace

void partial_evaluation::detach(ASTNode* parent, const ASTNode* child) {
  Detacher detacher(child);
  detacher.run(parent);
}

// User functions.

void PartialEvaluator::removeUnreferencedFunctions(XQQuery* query) {
  FunctionReferenceFinder finder;
  finder.optimize(query);
  finder.drainPending();
  removeUnusedFunctions(query, finder.getFound(), context_->getMemoryManager());
}

void removeUnusedFunctions(XQQuery* query, const std::set<XQUserFunction*>& found, XPath2MemoryManager*) {
  keepFound(query, found);
  if (!query->ownsModuleCache()) return;
  for (XQQuery* module : query->getModuleCache()->getTypedModules()) keepFound(module, found);
}

XQReturn* PartialEvaluator::inlineFunction(const XQUserFunctionInstance* call, DynamicContext* context) {
  const XQUserFunction* function = call->getFunction();
  ASTNode* body = function->getFunctionBody()->copy(context);
  return bindArguments(call->getArguments(), function->getSignature(), body, /*keepParameterURI=*/true, call,
                       context);
}

ASTNode* PartialEvaluator::tryInline(ASTNode* old, ASTNode* replacement) {
  const std::size_t allowance = sizeLimit_;
  if (!checkSizeLimit(old, replacement)) {
    replacement->release();
    return old;
  }
  ASTNode* result = nullptr;
  try {
    result = optimize(replacement->staticTyping(nullptr, nullptr));
  } catch (const XQException&) {
    // Typing the body with the arguments' types can reject a branch the
    // call never takes (a check that cannot pass there): keep the call.
    sizeLimit_ = allowance;
    return old;
  }
  redoTyping_ = true;
  old->release();
  return result;
}

ASTNode* PartialEvaluator::optimizeUserFunction(XQUserFunctionInstance* item) {
  walkEach(item->getArguments());
  const XQUserFunction* function = item->getFunction();
  if (functionInlineLimit_ == 0 || function->getFunctionBody() == nullptr || function->isRecursive() ||
      function->isTemplate())
    return item;
  // Another module's body may read that module's variables, which are not
  // in scope here; the built-in modules declare none.
  if (!function->isDelayed() && moduleFunctions_.count(function) == 0) return item;
  // A body cannot see the caller's focus; inlined, it would.
  const StaticAnalysis& body = function->getFunctionBody()->getStaticAnalysis();
  if (body.areContextFlagsUsed() || body.isUpdating() || body.isPossiblyUpdating()) return item;
  const ValueRestorer<std::size_t> depth(functionInlineLimit_, functionInlineLimit_ - 1);
  return tryInline(item, inlineFunction(item, context_));
}

// Function items.

ASTNode* PartialEvaluator::optimizeInlineFunction(XQInlineFunction* item) {
  XQUserFunction* definition = item->getUserFunction();
  ASTNode* instance = item->getInstance();
  if (definition != nullptr && instance != nullptr && instance->getType() == ASTNode::USER_FUNCTION &&
      definition->getFunctionBody() != nullptr) {
    XQUserFunctionInstance* call = static_cast<XQUserFunctionInstance*>(instance);
    if (call->getFunction() == definition) {
      item->setInstance(inlineFunction(call, context_)->staticTyping(nullptr, nullptr));
      call->release();
      item->setUserFunction(nullptr);
      ASTReleaser releaser;
      releaser.optimizeFunctionDef(definition);
      redoTyping_ = true;
    }
  }
  if (item->getInstance() != nullptr) item->setInstance(optimize(item->getInstance()));
  return item;
}

ASTNode* PartialEvaluator::optimizeFunctionDeref(XQFunctionDeref* item) {
  ASTNode* result = ASTVisitor::optimizeFunctionDeref(item);
  if (result != item || functionInlineLimit_ == 0) return result;
  const XQInlineFunction* function = inlinableLiteral(item->getExpression());
  if (function == nullptr) return item;
  if (item->getArguments() == nullptr) return item;
  const VectorOfASTNodes& args = *item->getArguments();
  if (args.size() != function->getNumArgs()) return item;
  const ValueRestorer<std::size_t> depth(functionInlineLimit_, functionInlineLimit_ - 1);
  ASTNode* body = function->getInstance()->copy(context_);
  return tryInline(item, bindArguments(args, function->getSignature(), body, /*keepParameterURI=*/false, item,
                                       context_));
}

ASTNode* PartialEvaluator::optimizePartialApply(XQPartialApply* item) {
  ASTNode* result = ASTVisitor::optimizePartialApply(item);
  if (result != item || functionInlineLimit_ == 0 || item->getArguments() == nullptr) return result;
  const XQInlineFunction* function = inlinableLiteral(item->getExpression());
  const VectorOfASTNodes& args = *item->getArguments();
  if (function == nullptr || args.size() != function->getNumArgs() || function->getSignature() == nullptr)
    return item;
  // Bound inside the new function, an argument runs at every call: one
  // that makes nodes would make new ones each time.
  for (const ASTNode* argument : args)
    if (argument != nullptr && argument->getStaticAnalysis().isCreative()) return item;
  const ValueRestorer<std::size_t> depth(functionInlineLimit_, functionInlineLimit_ - 1);
  XPath2MemoryManager* mm = context_->getMemoryManager();
  FunctionSignature* signature = new (mm) FunctionSignature(function->getSignature(), mm);
  unsigned int remaining = static_cast<unsigned int>(args.size());
  for (std::size_t i = args.size(); i-- > 0;) {
    if (args[i] == nullptr) continue;
    FunctionSignature* smaller = new (mm) FunctionSignature(signature, i, mm);
    signature->release();
    signature = smaller;
    --remaining;
  }
  ASTNode* body = bindArguments(args, function->getSignature(), function->getInstance()->copy(context_),
                                /*keepParameterURI=*/false, item, context_);
  XQInlineFunction* partial = new (mm) XQInlineFunction(nullptr, function->getPrefix(), function->getURI(),
                                                        function->getName(), remaining, signature, body, mm);
  partial->setLocationInfo(item);
  return tryInline(item, partial);
}

ASTNode* PartialEvaluator::optimizeFunctionCoercion(XQFunctionCoercion* item) {
  item->setExpression(optimize(item->getExpression()));
  if (functionTypeHolds(item->getSequenceType(), item->getExpression(), context_))
    return keepOnly(item, item->getExpression());
  if (item->getFuncConvert() != nullptr) item->setFuncConvert(optimize(item->getFuncConvert()));
  const XQInlineFunction* coerced = inlinableLiteral(item->getExpression());
  const ASTNode* convert = item->getFuncConvert();
  if (coerced == nullptr || convert == nullptr || functionInlineLimit_ == 0) return item;
  // A function of another arity fails the coercion when it runs.
  if (convert->getType() != ASTNode::INLINE_FUNCTION ||
      static_cast<const XQInlineFunction*>(convert)->getNumArgs() != coerced->getNumArgs())
    return item;
  const ValueRestorer<std::size_t> depth(functionInlineLimit_, functionInlineLimit_ - 1);
  InlineVar inliner(context_);
  inliner.setVariable(nullptr, XQFunctionCoercion::funcVarName, coerced);
  inliner.setLetTuple(nullptr, false);
  return tryInline(item, inliner.run(item->getFuncConvert()->copy(context_), false));
}

// FLWOR expressions.

ASTNode* PartialEvaluator::optimizeReturn(XQReturn* item) {
  bool modified = false;
  ASTNode* result = inlineLets(item, context_, sizeLimit_, modified);
  if (modified || result != item) {
    redoTyping_ = true;
    return optimize(result);
  }
  result = ASTVisitor::optimizeReturn(item);
  if (result != item) return result;

  // for $x in A return for $y in B return C is for $x in A for $y in B
  // return C, unless the inner chain sorts or counts its own tuples.
  while (item->getExpression()->getType() == ASTNode::RETURN) {
    XQReturn* inner = static_cast<XQReturn*>(item->getExpression());
    if (hasClauseOfType(inner->getParent(), TupleNode::ORDER_BY) || hasClauseOfType(inner->getParent(), TupleNode::COUNT))
      break;
    TupleNode* first = inner->getParent();
    TupleNode* below = nullptr;
    while (first->getParent() != nullptr) {
      below = first;
      first = first->getParent();
    }
    // `first` is the inner context clause; `below` the clause it feeds.
    if (below != nullptr) below->setParent(item->getParent());
    else inner->setParent(item->getParent());
    first->release();
    item->setParent(nullptr);
    item->setExpression(nullptr);
    // The outer node and the inner context clause leave the tree.
    spend(2, 0);
    item->release();
    item = inner;
  }

  modified = false;
  result = inlineLets(item, context_, sizeLimit_, modified);
  if (modified || result != item) {
    redoTyping_ = true;
    return optimize(result);
  }
  if (item->getParent()->getType() != TupleNode::CONTEXT_TUPLE) return item;
  return keepOnly(item, item->getExpression());
}

void countLetUsage(ASTNode* expression, PartialEvaluator::LetUsage& usage, uint32_t multiplier) {
  for (auto& entry : usage) {
    const uint32_t uses = CountVarUse::count(entry.first->getVarURI(), entry.first->getVarName(), expression);
    entry.second = CountVarUse::weigh(entry.second, uses, multiplier);
  }
}

void findLetsToInline(TupleNode* clause, std::vector<LetTuple*>& always, PartialEvaluator::LetUsage& usage) {
  ASTNode* expression = nullptr;
  switch (clause->getType()) {
    case TupleNode::FOR:
      expression = static_cast<ForTuple*>(clause)->getExpression();
      break;
    case TupleNode::LET:
      expression = static_cast<LetTuple*>(clause)->getExpression();
      break;
    case TupleNode::WHERE:
      expression = static_cast<WhereTuple*>(clause)->getExpression();
      break;
    case TupleNode::ORDER_BY:
      expression = static_cast<OrderByTuple*>(clause)->getExpression();
      break;
    case TupleNode::COUNT:
      findLetsToInline(clause->getParent(), always, usage);
      return;
    case TupleNode::CONTEXT_TUPLE:
    case TupleNode::DEBUG_HOOK:
      return;
  }
  findLetsToInline(clause->getParent(), always, usage);
  countLetUsage(expression, usage, clause->getParent()->getMax());
  if (clause->getType() != TupleNode::LET) return;
  LetTuple* let = static_cast<LetTuple*>(clause);
  // Only a folded value, a variable or the context item is cheap enough to
  // copy into every use, loops included; anything else must be used at most once.
  const int kind = expression->getType();
  if ((expression->isConstant() && isLiteralValue(expression)) || kind == ASTNode::VARIABLE ||
      kind == ASTNode::CONTEXT_ITEM)
    always.push_back(let);
  else
    usage[let] = 0;
}

ASTNode* inlineLets(XQReturn* ret, DynamicContext* context, std::size_t& sizeLimit, bool& modified) {
  std::vector<LetTuple*> candidates;
  PartialEvaluator::LetUsage usage;
  findLetsToInline(ret->getParent(), candidates, usage);
  countLetUsage(ret->getExpression(), usage, ret->getParent()->getMax());
  for (const auto& entry : usage)
    if (entry.second <= 1) candidates.push_back(entry.first);

  bool changed = false;
  for (LetTuple* let : candidates) {
    InlineVar inliner(context);
    inliner.setVariable(let->getVarURI(), let->getVarName(), let->getExpression());
    inliner.setLetTuple(let, false);
    inliner.run(ret, /*dryRun=*/true);
    if (!inliner.getFound()) continue;
    const bool remove = inliner.getSuccess();
    std::ptrdiff_t delta = inliner.getSizeDelta();
    if (remove) {
      delta -= static_cast<std::ptrdiff_t>(ASTCounter::count(let->getExpression()) + 1);
    } else if (let->getExpression()->getStaticAnalysis().isVariableUsed(let->getVarURI(), let->getVarName())) {
      continue;
    }
    if (delta > 0 && static_cast<std::size_t>(delta) > sizeLimit) continue;
    sizeLimit = delta > 0 ? sizeLimit - static_cast<std::size_t>(delta) : sizeLimit + static_cast<std::size_t>(-delta);
    inliner.setLetTuple(let, remove);
    inliner.run(ret, /*dryRun=*/false);
    if (remove) {
      let->setParent(nullptr);
      let->release();
    }
    changed = true;
  }
  if (!changed) return ret;
  modified = true;
  return ret->staticTyping(nullptr, nullptr);
}
