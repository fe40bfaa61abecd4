// The partial evaluator's node rule and constant folding, its decisions on
// conditionals, quantifiers, predicates and boolean values, and its rules
// for arithmetic and boolean operators.
#include <vantor/optimizer/PartialEvaluator.hpp>

#include "PartialEvaluatorSupport.hpp"

#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/ast/StaticType.hpp>
#include <vantor/ast/TupleNode.hpp>
#include <vantor/ast/XQEffectiveBooleanValue.hpp>
#include <vantor/ast/XQFunctionCoercion.hpp>
#include <vantor/ast/XQIf.hpp>
#include <vantor/ast/XQInlineFunction.hpp>
#include <vantor/ast/XQLiteral.hpp>
#include <vantor/ast/XQNamespaceBinding.hpp>
#include <vantor/ast/XQPredicate.hpp>
#include <vantor/ast/XQQuantified.hpp>
#include <vantor/ast/XQSequence.hpp>
#include <vantor/ast/XQTreatAs.hpp>
#include <vantor/ast/XQTypeswitch.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/functions/XQFunction.hpp>
#include <vantor/functions/extension/FunctionExplain.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/functions/functionitem/FunctionFunctionArity.hpp>
#include <vantor/functions/sequence/FunctionCount.hpp>
#include <vantor/functions/sequence/FunctionEmpty.hpp>
#include <vantor/items/Numeric.hpp>
#include <vantor/optimizer/ASTCounter.hpp>
#include <vantor/operators/And.hpp>
#include <vantor/operators/Divide.hpp>
#include <vantor/operators/IntegerDivide.hpp>
#include <vantor/operators/Mod.hpp>
#include <vantor/operators/Minus.hpp>
#include <vantor/operators/Multiply.hpp>
#include <vantor/operators/Or.hpp>
#include <vantor/operators/Plus.hpp>
#include <vantor/operators/UnaryMinus.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/schema/SequenceType.hpp>
#include <vantor/simple-api/XQQuery.hpp>

using namespace partial_evaluation;

namespace {

/// Clears `redoTyping_` for one node's walk; a flag the walk set stays set
/// for the parent, otherwise the saved value comes back.
class RedoTypingScope {
public:
  explicit RedoTypingScope(bool& flag) : flag_(flag), saved_(flag) { flag_ = false; }
  ~RedoTypingScope() { flag_ = flag_ || saved_; }
  RedoTypingScope(const RedoTypingScope&) = delete;
  RedoTypingScope& operator=(const RedoTypingScope&) = delete;

private:
  bool& flag_;
  bool saved_;
};

/// The inline function whose signature a type check can be decided on: the
/// expression itself, or the prepared conversion of a coercion.
const XQInlineFunction* checkedInlineFunction(const ASTNode* expression) {
  if (expression->getType() == ASTNode::INLINE_FUNCTION) return static_cast<const XQInlineFunction*>(expression);
  if (expression->getType() != ASTNode::FUNCTION_COERCION) return nullptr;
  const ASTNode* convert = static_cast<const XQFunctionCoercion*>(expression)->getFuncConvert();
  if (convert == nullptr || convert->getType() != ASTNode::INLINE_FUNCTION) return nullptr;
  return static_cast<const XQInlineFunction*>(convert);
}

}  // namespace

// Decides a function type test from the signature alone, without evaluating the expression. False
// also covers the cases that cannot be decided, so a caller may drop a check on true but must not
// conclude a mismatch from false.
bool partial_evaluation::functionTypeHolds(const SequenceType* type, const ASTNode* expression, DynamicContext* context) {
  if (type == nullptr || type->getItemType() == nullptr) return false;
  const XQInlineFunction* function = checkedInlineFunction(expression);
  if (function == nullptr || function->getSignature() == nullptr) return false;
  return type->getItemType()->matches(function->getSignature(), context);
}

namespace {

bool isStandardFunction(const XQFunction* call, const XMLCh* name) {
  return call->getFunctionName() == name && call->getFunctionURI() == XQFunction::XMLChFunctionURI;
}

}  // namespace

PartialEvaluator::PartialEvaluator(DynamicContext* context, Optimizer* parent)
  : ASTVisitor(parent), context_(context) {}

PartialEvaluator::~PartialEvaluator() = default;

void PartialEvaluator::optimize(XQQuery* query) {
  redoTyping_ = false;
  const ValueRestorer<std::set<const XQUserFunction*>> functions(
      moduleFunctions_, std::set<const XQUserFunction*>(query->getFunctions().begin(), query->getFunctions().end()));
  if (query->getQueryBody() == nullptr) {
    ASTVisitor::optimize(query);
    return;
  }
  // Done before the count so that unreferenced functions do not enlarge the allowance, and again
  // at the end because the pass may have removed the last call of a function. A query of 50 nodes
  // may grow by 300 in all.
  removeUnreferencedFunctions(query);
  sizeLimit_ = 6 * ASTCounter::count(query);
  functionInlineLimit_ = 100;
  ASTVisitor::optimize(query);
  removeUnreferencedFunctions(query);
}

ASTNode* PartialEvaluator::optimizeNode(ASTNode* node) {
  ASTNode* result = nullptr;
  {
    RedoTypingScope scope(redoTyping_);
    result = ASTVisitor::optimizeNode(node);
    // Types are computed again only if a replacement below asked for it, and before fold(), which
    // decides by them. The request outlives the scope, so the enclosing nodes are typed again in
    // turn.
    if (redoTyping_) result = result->staticTypingImpl(nullptr);
  }
  return fold(result);
}

// A link re-types itself when the walk of its operand asked for it, as it
// would if it had walked the operand itself.
void PartialEvaluator::chainOperandWalked() {
  chainOperandRedo_ = redoTyping_;
}

void PartialEvaluator::chainOperandTaken() {
  redoTyping_ = redoTyping_ || chainOperandRedo_;
}

/// Kinds whose evaluation can take unbounded time (loops over tuples, calls
/// that may recurse): folding them could hang the compilation, beyond the
/// reach of the interrupt that stops a running query.
static bool mayRunLong(const ASTNode* node) {
  const ASTNode::whichType kind = node->getType();
  return kind == ASTNode::RETURN || kind == ASTNode::QUANTIFIED || kind == ASTNode::USER_FUNCTION ||
         kind == ASTNode::FUNCTION_DEREF;
}

ASTNode* PartialEvaluator::fold(ASTNode* node) {
  // The comparison relies on the order of the enumerators: kinds up to SEQUENCE are left as they
  // are, so a kind added before it would not be folded.
  if (node->getType() <= ASTNode::SEQUENCE || mayRunLong(node)) return node;
  const StaticAnalysis& analysis = node->getStaticAnalysis();
  // What reads the context or a variable has no value yet, and an update must happen when the
  // query runs.
  if (analysis.isUsed() || analysis.isUpdating() || analysis.isPossiblyUpdating()) return node;
  // A constructed node has an identity of its own and a function has no literal form, so neither
  // can be replaced by a constant.
  if (isOfType(node, StaticType::NODE_TYPE) || isOfType(node, StaticType::FUNCTION_TYPE)) return node;
  XQSequence* folded = nullptr;
  try {
    const ContextClearer clearer(context_);
    Result result = node->createResult(context_, 0);
    // Items may be computed only as they are pulled, so errors can come from here too and the call
    // belongs inside the try. The result goes out of scope before the node it came from is
    // released below.
    folded = XQSequence::constantFold(result, context_, context_->getMemoryManager(), node);
  } catch (const XQException&) {
    // Raised again when, and only if, the expression runs.
    return node;
  }
  if (folded == nullptr) return node;
  if (!checkSizeLimit(node, folded)) {
    folded->release();
    return node;
  }
  node->release();
  return folded;
}

XQUserFunction* PartialEvaluator::optimizeFunctionDef(XQUserFunction* function) {
  // Each function gets an allowance of its own, twice its size: a body of 40 nodes may grow by 80,
  // whatever the query has left. The previous allowance comes back afterwards.
  const ValueRestorer<std::size_t> allowance(sizeLimit_, 2 * ASTCounter::count(function->getFunctionBody()));
  return ASTVisitor::optimizeFunctionDef(function);
}

// Asks whether a replacement fits the allowance and, if so, books it. With 10 left, trading 4
// nodes for 12 leaves 2, while trading them for 15 is refused and changes nothing. A null
// replacement is a plain removal and gives its nodes back. The comparison comes before the
// subtraction because the sizes are unsigned and a negative rest would wrap round.
bool PartialEvaluator::checkSizeLimit(const ASTNode* leaving, const ASTNode* arriving) {
  const std::size_t a = ASTCounter::count(leaving);
  if (arriving == nullptr) {
    sizeLimit_ += a;
    return true;
  }
  const std::size_t b = ASTCounter::count(arriving);
  if (a + sizeLimit_ < b) return false;
  sizeLimit_ = a + sizeLimit_ - b;
  return true;
}

// Books a replacement that is made in any case, so it stops at 0 instead of refusing: with 2 left,
// trading 3 nodes for 9 leaves 0; with 10 left, trading 6 for 1 leaves 15.
void PartialEvaluator::spend(std::size_t leaving, std::size_t arriving) {
  sizeLimit_ = leaving + sizeLimit_ > arriving ? leaving + sizeLimit_ - arriving : 0;
}

// Replaces a node by one of its own parts. The sizes are taken while the tree is whole, and the
// part is detached before the release, which would otherwise free it too. Cutting a 10-node
// conditional down to a 4-node branch gives 6 nodes back.
ASTNode* PartialEvaluator::keepOnly(ASTNode* old, ASTNode* kept) {
  spend(ASTCounter::count(old), ASTCounter::count(kept));
  detach(old, kept);
  old->release();
  return kept;
}

// The replacement must not be part of the old tree, which is released whole. Callers take its
// location from the old node, so it has to be built before this call.
ASTNode* PartialEvaluator::replaceByValue(ASTNode* old, ASTNode* replacement) {
  spend(ASTCounter::count(old), ASTCounter::count(replacement));
  old->release();
  return replacement;
}

ASTNode* PartialEvaluator::emptySequence(const LocationInfo* location) const {
  XPath2MemoryManager* mm = context_->getMemoryManager();
  XQSequence* empty = new (mm) XQSequence(mm);
  empty->setLocationInfo(location);
  return empty->staticTypingImpl(nullptr);
}

ASTNode* PartialEvaluator::booleanLiteral(bool value, const LocationInfo* location) const {
  return XQLiteral::create(value, context_->getMemoryManager(), location)->staticTypingImpl(nullptr);
}

// Evaluates a constant to its effective boolean value. A false return means no answer, and value
// is then untouched; the caller must already know that the expression depends on no context or
// variable.
bool PartialEvaluator::constantTruth(const ASTNode* expression, bool& value) {
  try {
    const ContextClearer clearer(context_);
    value = expression->boolResult(context_) == BoolResult::True;
  } catch (const XQException&) {
    // Left for evaluation, which raises only if the expression runs.
    return false;
  }
  return true;
}

ASTNode* PartialEvaluator::optimizeIf(XQIf* item) {
  item->setTest(optimize(item->getTest()));
  bool value = false;
  if (item->getTest()->isConstant() && constantTruth(item->getTest(), value)) {
    ASTNode* chosen = value ? item->getWhenTrue() : item->getWhenFalse();
    // The chosen branch is walked only now, and the other not at all, so no allowance goes to code
    // that cannot run.
    return optimize(keepOnly(item, chosen));
  }
  item->setWhenTrue(optimize(item->getWhenTrue()));
  item->setWhenFalse(optimize(item->getWhenFalse()));
  return item;
}

ASTNode* PartialEvaluator::optimizeQuantified(XQQuantified* item) {
  item->setParent(optimizeTupleNode(item->getParent()));
  const TupleNode* chain = item->getParent();
  // Over no tuples, `every` is true and `some` is false, whatever the condition.
  if (chain->getMax() == 0) return replaceByValue(item, booleanLiteral(item->getQuantifierType() == XQQuantified::EVERY, item));
  item->setExpression(optimize(item->getExpression()));
  bool value = false;
  // With at least one tuple, a constant condition is the answer for both quantifiers. If there
  // might be none, `every` over a constant false could still be true, so the expression must stay.
  if (item->getExpression()->isConstant() && chain->getMin() != 0 && constantTruth(item->getExpression(), value))
    return replaceByValue(item, booleanLiteral(value, item));
  return item;
}

ASTNode* PartialEvaluator::optimizeEffectiveBooleanValue(XQEffectiveBooleanValue* item) {
  item->setExpression(optimize(item->getExpression()));
  ASTNode* argument = item->getExpression();
  const StaticType& type = typeOf(argument);
  if (type.getMax() == 0) return replaceByValue(item, booleanLiteral(false, item));
  if (type.getMin() >= 1 && isOfType(argument, StaticType::NODE_TYPE)) return replaceByValue(item, booleanLiteral(true, item));
  // Exactly one boolean: an optional one would give () where false is due.
  if (type.getMin() == 1 && type.getMax() == 1 && isOfType(argument, StaticType::BOOLEAN_TYPE))
    return keepOnly(item, argument);
  return item;
}

ASTNode* PartialEvaluator::optimizePredicate(XQPredicate* item) {
  if (item->getExpression() == nullptr) return ASTVisitor::optimizePredicate(item);
  // The predicate is decided first, while the filtered expression is still unwalked. That is why
  // the replacements made before its walk go through optimize() and the one at the end does not.
  item->setPredicate(optimize(item->getPredicate()));
  const ASTNode* predicate = item->getPredicate();
  bool truth = false;
  if (predicate->isConstant() && constantPredicateTruth(predicate, truth)) {
    if (truth) return optimize(keepOnly(item, item->getExpression()));
    return optimize(replaceByValue(item, emptySequence(item)));
  }
  const StaticType& type = typeOf(predicate);
  if (type.getMax() == 0) return optimize(replaceByValue(item, emptySequence(item)));
  if (type.getMin() >= 1 && isOfType(predicate, StaticType::NODE_TYPE))
    return optimize(keepOnly(item, item->getExpression()));
  item->setExpression(optimize(item->getExpression()));
  if (typeOf(item->getExpression()).getMax() != 0) return item;
  return keepOnly(item, item->getExpression());
}

bool PartialEvaluator::constantPredicateTruth(const ASTNode* predicate, bool& truth) {
  try {
    const ContextClearer clearer(context_);
    Result result = predicate->createResult(context_, 0);
    // Two items are enough: a first item that is a node decides alone, and otherwise the second
    // shows whether the value is a single one. `[3]` gets no answer here, as it selects the third
    // item.
    const Item::Ptr first = result->next(context_);
    Item::Ptr second;
    if (first.notNull()) second = result->next(context_);
    // One number is a position: it depends on the focus after all.
    if (first.notNull() && second.isNull() && first->isAtomicValue() &&
        static_cast<const AnyAtomicType*>(first.get())->isNumericValue())
      return false;
    truth = XQEffectiveBooleanValue::get(first, second, context_, predicate);
  } catch (const XQException&) {
    return false;
  }
  return true;
}

ASTNode* PartialEvaluator::optimizeTreatAs(XQTreatAs* item) {
  ASTVisitor::optimizeTreatAs(item);
  if (!functionTypeHolds(item->getSequenceType(), item->getExpression(), context_)) return item;
  return keepOnly(item, item->getExpression());
}

ASTNode* PartialEvaluator::optimizeTypeswitch(XQTypeswitch* item) {
  ASTNode* result = ASTVisitor::optimizeTypeswitch(item);
  if (result != item) return result;
  return retypedReplacement(item);
}

ASTNode* PartialEvaluator::optimizeFunction(XQFunction* item) {
  // The plan vantor:explain writes is of its argument as compiled, the same
  // with or without this pass.
  if (item->getFunctionName() == FunctionExplain::name && item->getFunctionURI() == VantorFunction::XMLChFunctionURI)
    return item;
  ASTNode* result = ASTVisitor::optimizeFunction(item);
  if (result != item) return result;
  if (!isStandardFunction(item, FunctionCount::name) && !isStandardFunction(item, FunctionFunctionArity::name) &&
      !isStandardFunction(item, FunctionEmpty::name))
    return item;
  return retypedReplacement(item);
}

// Asks static typing, this time with the context, for another node in place of this one. If one
// comes, its type can differ from what the parents saw, so the flag makes them type themselves
// again; it is set before the walk, whose scope puts it back.
ASTNode* PartialEvaluator::retypedReplacement(ASTNode* item) {
  ASTNode* replacement = item->staticTypingImpl(context_);
  if (replacement == item) return item;
  redoTyping_ = true;
  return optimize(replacement->staticTyping(nullptr, nullptr));
}

ASTNode* PartialEvaluator::optimizeNamespaceBinding(XQNamespaceBinding* item) {
  // Folding evaluates expressions in this context, so the prefixes bound here must be resolvable
  // while the operand is walked.
  const XQNamespaceBinding::Scope scope(context_, item->getResolver());
  item->setExpression(optimize(item->getExpression()));
  return item;
}

// Operators.

ASTNode* PartialEvaluator::optimizeOperator(XQOperator* item) {
  ASTNode* result = ASTVisitor::optimizeOperator(item);
  if (result != item) return result;
  const XMLCh* name = item->getOperatorName();
  if (name == Plus::name || name == Minus::name || name == Multiply::name || name == Divide::name)
    return optimizeArithmetic(item);
  // For these operators the one rewrite made here is for an operand known to be empty.
  if (name == Mod::name || name == IntegerDivide::name || name == UnaryMinus::name)
    return foldEmptyArgument(item, context_);
  if (name == And::name) return optimizeAnd(static_cast<And*>(item));
  if (name == Or::name) return optimizeOr(static_cast<Or*>(item));
  return item;
}

ASTNode* PartialEvaluator::optimizeAnd(And* item) {
  return optimizeBoolean(item, /*isAnd=*/true);
}

ASTNode* PartialEvaluator::optimizeOr(Or* item) {
  return optimizeBoolean(item, /*isAnd=*/false);
}

ASTNode* PartialEvaluator::optimizeBoolean(XQOperator* item, bool isAnd) {
  // A conjunction drops its true constants and is false with a false one;
  // a disjunction the other way round.
  unsigned int index = 0;
  // The index moves only past arguments that stay, since a removal shifts the next one into its
  // place. In `true() and $x and false()` the first goes, $x is passed over, and the last makes
  // the whole false.
  while (index < item->getNumArgs()) {
    ASTNode* argument = item->getArgument(index);
    bool value = false;
    if (argument->getStaticAnalysis().isUsed() || !constantTruth(argument, value)) {
      ++index;
      continue;
    }
    if (value != isAnd) return replaceByValue(item, booleanLiteral(value, item));
    spend(ASTCounter::count(argument), 0);
    item->removeArgument(index);
    argument->release();
  }
  return item;
}

// Arithmetic with an empty operand gives the empty sequence. The location is read from the
// operator before its release, and the loop is left at once, as the argument list it runs over is
// gone.
ASTNode* foldEmptyArgument(XQOperator* op, DynamicContext* context) {
  for (const ASTNode* argument : op->getArguments()) {
    if (typeOf(argument).getMax() != 0) continue;
    XPath2MemoryManager* mm = context->getMemoryManager();
    XQSequence* empty = new (mm) XQSequence(mm);
    empty->setLocationInfo(op);
    op->release();
    return empty->staticTypingImpl(nullptr);
  }
  return op;
}
