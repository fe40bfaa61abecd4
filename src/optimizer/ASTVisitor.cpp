// Kind dispatch and the default walks of the expression-tree visitor.
#include <vantor/optimizer/ASTVisitor.hpp>

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/ContextTuple.hpp>
#include <vantor/ast/CountTuple.hpp>
#include <vantor/ast/ForTuple.hpp>
#include <vantor/ast/LetTuple.hpp>
#include <vantor/ast/OrderByTuple.hpp>
#include <vantor/ast/WhereTuple.hpp>
#include <vantor/ast/XQAnalyzeString.hpp>
#include <vantor/ast/XQApplyTemplates.hpp>
#include <vantor/ast/XQAtomize.hpp>
#include <vantor/ast/XQCallTemplate.hpp>
#include <vantor/ast/XQJoinIndex.hpp>
#include <vantor/ast/XQJoinProbe.hpp>
#include <vantor/ast/XQMap.hpp>
#include <vantor/ast/XQTemplateArgument.hpp>
#include <vantor/ast/XQContentSequence.hpp>
#include <vantor/ast/XQCopy.hpp>
#include <vantor/ast/XQCopyOf.hpp>
#include <vantor/ast/XQDOMConstructor.hpp>
#include <vantor/ast/XQDirectName.hpp>
#include <vantor/ast/XQNameExpression.hpp>
#include <vantor/ast/XQNamespaceBinding.hpp>
#include <vantor/ast/XQSimpleContent.hpp>
#include <vantor/ast/XQValidate.hpp>
#include <vantor/ast/XQCastAs.hpp>
#include <vantor/ast/XQCastableAs.hpp>
#include <vantor/ast/XQContextItem.hpp>
#include <vantor/ast/XQDocumentOrder.hpp>
#include <vantor/ast/XQEffectiveBooleanValue.hpp>
#include <vantor/ast/XQFunctionCoercion.hpp>
#include <vantor/ast/XQFunctionConversion.hpp>
#include <vantor/ast/XQFunctionDeref.hpp>
#include <vantor/ast/XQFunctionRef.hpp>
#include <vantor/ast/XQGlobalVariable.hpp>
#include <vantor/ast/XQIf.hpp>
#include <vantor/ast/XQInlineFunction.hpp>
#include <vantor/ast/XQLiteral.hpp>
#include <vantor/ast/XQNav.hpp>
#include <vantor/ast/XQNumericLiteral.hpp>
#include <vantor/ast/XQOrderingChange.hpp>
#include <vantor/ast/XQPartialApply.hpp>
#include <vantor/ast/XQPredicate.hpp>
#include <vantor/ast/XQPromoteAnyURI.hpp>
#include <vantor/ast/XQPromoteNumeric.hpp>
#include <vantor/ast/XQPromoteUntyped.hpp>
#include <vantor/ast/XQQuantified.hpp>
#include <vantor/ast/XQReturn.hpp>
#include <vantor/ast/XQTypeswitch.hpp>
#include <vantor/ast/XQQNameLiteral.hpp>
#include <vantor/ast/XQSequence.hpp>
#include <vantor/ast/XQStep.hpp>
#include <vantor/ast/XQTreatAs.hpp>
#include <vantor/ast/XQVariable.hpp>
#include <vantor/debug/ASTDebugHook.hpp>
#include <vantor/debug/TupleDebugHook.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/fulltext/FTAnd.hpp>
#include <vantor/fulltext/FTContains.hpp>
#include <vantor/fulltext/FTContent.hpp>
#include <vantor/fulltext/FTDistance.hpp>
#include <vantor/fulltext/FTDistanceLiteral.hpp>
#include <vantor/fulltext/FTMildnot.hpp>
#include <vantor/fulltext/FTOr.hpp>
#include <vantor/fulltext/FTOrder.hpp>
#include <vantor/fulltext/FTScope.hpp>
#include <vantor/fulltext/FTUnaryNot.hpp>
#include <vantor/fulltext/FTWindow.hpp>
#include <vantor/fulltext/FTWindowLiteral.hpp>
#include <vantor/fulltext/FTWord.hpp>
#include <vantor/fulltext/FTWords.hpp>
#include <vantor/functions/XQFunction.hpp>
#include <vantor/functions/XQFunctionCall.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/functions/XQUserFunctionInstance.hpp>
#include <vantor/operators/XQOperator.hpp>
#include <vantor/simple-api/ModuleCache.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/update/UApplyUpdates.hpp>
#include <vantor/update/UDelete.hpp>
#include <vantor/update/UInsertAfter.hpp>
#include <vantor/update/UInsertAsFirst.hpp>
#include <vantor/update/UInsertAsLast.hpp>
#include <vantor/update/UInsertBefore.hpp>
#include <vantor/update/UInsertInto.hpp>
#include <vantor/update/URename.hpp>
#include <vantor/update/UReplace.hpp>
#include <vantor/update/UReplaceValueOf.hpp>
#include <vantor/update/UTransform.hpp>

#include <string>
#include <utility>
#include <vector>

namespace {

/// Primary template: a kind whose class has no visit yet.
template <ASTNode::whichType Kind>
struct KindVisit {
  // Kinds that the visit list leaves out fall back to this template, so isVisitedKind answers
  // false for them and a walk that meets one ends in optimizeUnknown.
  static constexpr bool visited = false;
  static ASTNode* run(ASTVisitor& visitor, ASTNode* node) { return visitor.optimizeUnknown(node); }
};

// Each entry of the included list becomes one specialisation. An entry whose visit is Literal, for
// example, calls optimizeLiteral. The static_cast is unchecked, so the class named in an entry
// must be the one that nodes of that kind really have. The specialisations must stay ahead of the
// switches below, which instantiate KindVisit for the listed kinds.
#define VANTOR_VISITED_KIND(kind, cls, visit)                                                           \
  template <>                                                                                          \
  struct KindVisit<ASTNode::kind> {                                                                    \
    static constexpr bool visited = true;                                                              \
    static ASTNode* run(ASTVisitor& visitor, ASTNode* node) { return visitor.optimize##visit(static_cast<cls*>(node)); } \
  };
#include <vantor/optimizer/ASTVisitorKinds.def>
#undef VANTOR_VISITED_KIND

// Both strings come from the preprocessor's # operator, so they are literals that live as long as
// the program and need no owner.
struct KindInfo {
  const char* enumerator;
  const char* cls;
};

// kindName indexes this table with the numeric value of a kind. The list must therefore name the
// kinds in the order of the enumeration, starting at 0 and without gaps, or messages would show
// the wrong name.
const KindInfo kindInfos[] = {
#define VANTOR_AST_KIND(kind, cls) {#kind, #cls},
#include <vantor/ast/ASTNodeKinds.def>
#undef VANTOR_AST_KIND
};

// One past the last valid index of kindInfos, and so the upper bound for the range checks in
// kindName and optimizeUnknown.
constexpr int kindCount = static_cast<int>(sizeof(kindInfos) / sizeof(kindInfos[0]));

// Turns each char into one UTF-16 unit without decoding, which is right for ASCII only. The
// callers here pass decimal numbers and messages built from identifiers. Text in UTF-8 with longer
// sequences would come out wrong.
std::u16string widen(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

// The noreturn mark is what lets optimizeTooDeep end without a return statement. The node serves
// only to give the error its location.
[[noreturn]] void raiseTooDeep(const LocationInfo* node) {
  const std::u16string reason = u"The expression is nested more than " + widen(std::to_string(ASTVisitor::maxDepth)) +
                                u" levels deep, too deep to be walked [err:VANTOR]";
  VANTOR_RAISE(StaticErrorException, u"ASTVisitor::optimize", reason.c_str(), node);
}

/// Counts the nesting of the walk in progress, also when a visit raises.
class DepthGuard {
public:
  // The limit is tested before the counter moves. A constructor that throws gets no destructor
  // call, so an increment made before the throw would never be undone. When depth_ is maxDepth - 1
  // the guard enters and makes it maxDepth; the next guard raises and leaves it there.
  DepthGuard(unsigned int& depth, const LocationInfo* node) : depth_(depth) {
    if (depth_ >= ASTVisitor::maxDepth) raiseTooDeep(node);
    ++depth_;
  }
  ~DepthGuard() { --depth_; }
  // A copy would run the destructor a second time and lower the counter twice for one increment.
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

private:
  unsigned int& depth_;
};

/// Puts a value back when the scope ends, also when a visit raises.
template <class T>
class Restore {
public:
  // Takes its copy of the value at construction, so it has to be created before the slot is first
  // changed. It holds the slot by reference, and the slot must outlive it.
  explicit Restore(T& slot) : slot_(slot), saved_(slot) {}
  ~Restore() { slot_ = saved_; }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

private:
  T& slot_;
  T saved_;
};

}  // namespace

ASTVisitor::ASTVisitor(Optimizer* parent) : Optimizer(parent) {}

ASTVisitor::~ASTVisitor() = default;

// Takes a plain int so that a value outside the enumeration can still be named: -1 gives "kind
// -1", while a listed kind gives its enumerator followed by its class in parentheses.
std::string ASTVisitor::kindName(int kind) {
  if (kind < 0 || kind >= kindCount) return "kind " + std::to_string(kind);
  return std::string(kindInfos[kind].enumerator) + " (" + kindInfos[kind].cls + ")";
}

// Answers from the same specialisations that optimizeNode dispatches to, so the two cannot
// disagree. A kind value outside the list falls out of the switch and counts as not visited. The
// node itself is not walked.
bool ASTVisitor::isVisitedKind(const ASTNode* node) {
  switch (node->getType()) {
#define VANTOR_AST_KIND(kind, cls) \
  case ASTNode::kind:              \
    return KindVisit<ASTNode::kind>::visited;
#include <vantor/ast/ASTNodeKinds.def>
#undef VANTOR_AST_KIND
  }
  return false;
}

// The test for a waiting operand comes before the depth check because that operand has already
// been walked by optimizeChain. Handing over its result costs no nesting level, even when the walk
// stands at the limit.
ASTNode* ASTVisitor::optimize(ASTNode* node) {
  if (chainOperand_ != nullptr && node == chainOperand_) {
    // Compared by address only: a releasing walk has freed the operand by now.
    chainOperand_ = nullptr;
    // The operand is cleared before this call, so the result is handed out once. A second request
    // for the same address would start an ordinary walk.
    chainOperandTaken();
    return chainResult_;
  }
  // DepthGuard would raise on the same condition. Asking first gives optimizeTooDeep the decision,
  // and the guard on the next line then only counts.
  if (depth_ >= maxDepth) return optimizeTooDeep(node);
  DepthGuard guard(depth_, node);
  // Links leave the recursive path here. The guard above stays in force for the whole chain, which
  // therefore takes up one level however many links it has.
  if (node != nullptr && isChainLink(node)) return optimizeChain(node);
  return optimizeNode(node);
}

// The default refuses the tree by raising. It is called before the depth counter is raised, so
// there is nothing to undo.
ASTNode* ASTVisitor::optimizeTooDeep(ASTNode* node) {
  raiseTooDeep(node);
}

// An operator with fewer than two arguments is walked by plain recursion. Any kind added here also
// needs its operand in chainOperand, and its visit has to pass that same operand to optimize, or
// the result waiting for it is never picked up.
bool ASTVisitor::isChainLink(const ASTNode* node) const {
  if (const XQOperator* op = astCastIf<XQOperator>(node)) return op->getNumArgs() >= 2;
  return astCastIf<XQAtomize>(node) != nullptr || astCastIf<XQPromoteUntyped>(node) != nullptr ||
         astCastIf<XQTreatAs>(node) != nullptr || astCastIf<XQDocumentOrder>(node) != nullptr;
}

// For an operator the chain follows the first argument, since that is where left-associative
// operators nest: a + b + c is held as (a + b) + c. Further arguments are walked by the operator's
// own visit. A node of another kind yields null.
ASTNode* ASTVisitor::chainOperand(const ASTNode* link) {
  if (const XQOperator* op = astCastIf<XQOperator>(link)) return op->getNumArgs() > 0 ? op->getArgument(0) : nullptr;
  if (const XQAtomize* atomize = astCastIf<XQAtomize>(link)) return atomize->getExpression();
  if (const XQPromoteUntyped* promote = astCastIf<XQPromoteUntyped>(link)) return promote->getExpression();
  if (const XQTreatAs* treat = astCastIf<XQTreatAs>(link)) return treat->getExpression();
  if (const XQDocumentOrder* order = astCastIf<XQDocumentOrder>(link)) return order->getExpression();
  return nullptr;
}

// Walks a long run of links with a loop in place of recursion, from the bottom up. For ((a + b) +
// c) + d the vector holds the + of d, then of c, then of b, and bottom ends at a. First a is
// walked; then the three operators are visited in reverse order, and each finds the result for its
// first argument waiting in optimize.
ASTNode* ASTVisitor::optimizeChain(ASTNode* top) {
  // Each link with the operand it will take, read before any visit changes a slot.
  std::vector<std::pair<ASTNode*, ASTNode*>> links;
  ASTNode* bottom = top;
  while (bottom != nullptr && isChainLink(bottom)) {
    ASTNode* operand = chainOperand(bottom);
    links.emplace_back(bottom, operand);
    bottom = operand;
  }
  // A walk inside a visit may walk a chain of its own before the operand.
  const Restore<ASTNode*> operand(chainOperand_);
  // Both members are saved together, because an inner chain overwrites the pair that an outer link
  // may still be waiting for. The destructors put the outer pair back on return and also when a
  // visit raises.
  const Restore<ASTNode*> result(chainResult_);
  // Goes to optimizeNode directly: bottom is no link, and its level has been counted by the guard
  // in optimize.
  ASTNode* walked = optimizeNode(bottom);
  // The vector runs from top to bottom, so the reverse order visits a link only once its operand
  // is done.
  for (auto link = links.rbegin(); link != links.rend(); ++link) {
    chainOperandWalked();
    // The match is made on the operand's old address, while the result may be another node. If the
    // visit of a + b returned a literal, the link above would still ask for the old operator and
    // receive that literal.
    chainOperand_ = link->second;
    chainResult_ = walked;
    walked = optimizeNode(link->first);
    // A visit that stopped short of its operand leaves nothing waiting.
    chainOperand_ = nullptr;
  }
  return walked;
}

// Hook that runs once for each link, after its operand has been walked and before the link's own
// visit starts. The default has nothing to do.
void ASTVisitor::chainOperandWalked() {}

// Hook that runs when a link's visit asks for its operand, the moment at which a recursive walk
// would have come back from it. A visit that never asks leaves it uncalled, so the two hooks need
// not come in pairs.
void ASTVisitor::chainOperandTaken() {}

// Plain dispatch by kind, with no depth count and no chain handling; both are done by optimize.
// The node must not be null because its kind is read at once, which is why visits test optional
// slots before they call optimize.
ASTNode* ASTVisitor::optimizeNode(ASTNode* node) {
  switch (node->getType()) {
#define VANTOR_AST_KIND(kind, cls) \
  case ASTNode::kind:              \
    return KindVisit<ASTNode::kind>::run(*this, node);
#include <vantor/ast/ASTNodeKinds.def>
#undef VANTOR_AST_KIND
  }
  // Reached only when the kind's value matches no entry of the list. A listed kind without a visit
  // gets to optimizeUnknown through the primary template instead.
  return optimizeUnknown(node);
}

// Tells two cases apart in the message: a kind that is in the table but has no visit, and a number
// that lies outside the table, for which kindName can give only the number.
ASTNode* ASTVisitor::optimizeUnknown(ASTNode* node) {
  const int kind = static_cast<int>(node->getType());
  const std::string what = kind >= 0 && kind < kindCount
                               ? "ASTVisitor: no visit for node kind " + kindName(kind) + " yet"
                               : "ASTVisitor: unknown node " + kindName(kind);
  // The widened temporary lives until the end of this full expression, so the pointer is valid for
  // the whole call.
  vantorRaiseInternal(widen(what).c_str(), __FILE__, __LINE__);
}

// Default walks, in the order of the list of kinds: children first to last,
// each result stored into the slot the child came from.

ASTNode* ASTVisitor::optimizeLiteral(XQLiteral* item) {
  return item;
}

ASTNode* ASTVisitor::optimizeNumericLiteral(XQNumericLiteral* item) {
  return item;
}

ASTNode* ASTVisitor::optimizeQNameLiteral(XQQNameLiteral* item) {
  return item;
}

ASTNode* ASTVisitor::optimizeSequence(XQSequence* item) {
  walkEach(item->getChildren());
  return item;
}

ASTNode* ASTVisitor::optimizeFunction(XQFunction* item) {
  walkEach(item->getArguments());
  return item;
}

ASTNode* ASTVisitor::optimizeVariable(XQVariable* item) {
  return item;
}

// All three slots are passed on without a null test, so an if expression must have its test and
// both branches by the time it is walked.
ASTNode* ASTVisitor::optimizeIf(XQIf* item) {
  item->setTest(optimize(item->getTest()));
  item->setWhenTrue(optimize(item->getWhenTrue()));
  item->setWhenFalse(optimize(item->getWhenFalse()));
  return item;
}

ASTNode* ASTVisitor::optimizeContextItem(XQContextItem* item) {
  return item;
}

ASTNode* ASTVisitor::optimizeDOMConstructor(XQDOMConstructor* item) {
  // Any of the four parts may be missing, and each is tested because a null must not reach
  // optimize.
  if (item->getName() != nullptr) item->setName(optimize(item->getName()));
  if (VectorOfASTNodes* attributes = item->getAttributes()) walkEach(*attributes);
  if (VectorOfASTNodes* children = item->getChildren()) walkEach(*children);
  if (item->getValue() != nullptr) item->setValue(optimize(item->getValue()));
  return item;
}

ASTNode* ASTVisitor::optimizeValidate(XQValidate* item) {
  return walkOperand(item);
}

ASTNode* ASTVisitor::optimizeNav(XQNav* item) {
  // The loop variable is a reference, so a replaced step lands in the list itself and not in a
  // copy of its entry.
  for (XQNav::StepInfo& step : item->getSteps()) step.step = optimize(step.step);
  return item;
}

ASTNode* ASTVisitor::optimizeStep(XQStep* item) {
  return item;
}

ASTNode* ASTVisitor::optimizeDocumentOrder(XQDocumentOrder* item) {
  return walkOperand(item);
}

ASTNode* ASTVisitor::optimizePredicate(XQPredicate* item) {
  item->setExpression(optimize(item->getExpression()));
  item->setPredicate(optimize(item->getPredicate()));
  return item;
}

ASTNode* ASTVisitor::optimizeFunctionCall(XQFunctionCall* item) {
  walkEach(item->getArguments());
  return item;
}

ASTNode* ASTVisitor::optimizeUserFunction(XQUserFunctionInstance* item) {
  walkEach(item->getArguments());
  return item;
}

ASTNode* ASTVisitor::optimizeOrderingChange(XQOrderingChange* item) {
  item->setExpr(optimize(item->getExpr()));
  return item;
}

ASTNode* ASTVisitor::optimizeEffectiveBooleanValue(XQEffectiveBooleanValue* item) {
  return walkOperand(item);
}

ASTNode* ASTVisitor::optimizeCastableAs(XQCastableAs* item) {
  return walkOperand(item);
}

ASTNode* ASTVisitor::optimizeCastAs(XQCastAs* item) {
  return walkOperand(item);
}

ASTNode* ASTVisitor::optimizeOperator(XQOperator* item) {
  // When this operator is a link of a chain, the first argument has been walked already and comes
  // straight back from optimize. The remaining arguments get a normal walk here.
  walkEach(item->getArguments());
  return item;
}

ASTNode* ASTVisitor::optimizeTreatAs(XQTreatAs* item) {
  return walkOperand(item);
}

ASTNode* ASTVisitor::optimizePromoteUntyped(XQPromoteUntyped* item) {
  return walkOperand(item);
}

ASTNode* ASTVisitor::optimizePromoteNumeric(XQPromoteNumeric* item) {
  return walkOperand(item);
}

ASTNode* ASTVisitor::optimizePromoteAnyURI(XQPromoteAnyURI* item) {
  return walkOperand(item);
}

ASTNode* ASTVisitor::optimizeAtomize(XQAtomize* item) {
  return walkOperand(item);
}

ASTNode* ASTVisitor::optimizeFunctionCoercion(XQFunctionCoercion* item) {
  item->setExpression(optimize(item->getExpression()));
  // The conversion is optional, while the expression above must be present.
  if (item->getFuncConvert() != nullptr) item->setFuncConvert(optimize(item->getFuncConvert()));
  return item;
}

ASTNode* ASTVisitor::optimizeFunctionConversion(XQFunctionConversion* item) {
  return walkOperand(item);
}

ASTNode* ASTVisitor::optimizeInlineFunction(XQInlineFunction* item) {
  // The definition goes through optimizeFunctionDef, the same path as the functions of a query, so
  // a visitor that changes definitions handles inline functions as well. Definition and instance
  // are both optional.
  if (item->getUserFunction() != nullptr) item->setUserFunction(optimizeFunctionDef(item->getUserFunction()));
  if (item->getInstance() != nullptr) item->setInstance(optimize(item->getInstance()));
  return item;
}

ASTNode* ASTVisitor::optimizeFunctionRef(XQFunctionRef* item) {
  return item;
}

ASTNode* ASTVisitor::optimizeFunctionDeref(XQFunctionDeref* item) {
  item->setExpression(optimize(item->getExpression()));
  if (item->getArguments() != nullptr) walkEach(*item->getArguments());
  return item;
}

// Null entries are the placeholders and stay null.
ASTNode* ASTVisitor::optimizePartialApply(XQPartialApply* item) {
  // The called expression is walked even when there is no argument list.
  item->setExpression(optimize(item->getExpression()));
  if (item->getArguments() == nullptr) return item;
  // Taking the pointer by reference stores the result back into the list. The number and position
  // of the entries, placeholders included, do not change.
  for (ASTNode*& arg : *item->getArguments()) {
    if (arg != nullptr) arg = optimize(arg);
  }
  return item;
}

// Library modules share the main query's cache and do not own it, so the
// walk of the modules goes one level deep.
void ASTVisitor::optimize(XQQuery* query) {
  // Modules come before the query's own variables, functions and body, so their definitions have
  // been visited when the main query is reached.
  if (query->ownsModuleCache())
    for (XQQuery* module : query->getModuleCache()->getTypedModules()) optimize(module);
  // A null from optimizeGlobalVar drops the variable. If the second of three variables gives null,
  // kept holds the first and third in their old order.
  XQQuery::GlobalVariables kept;
  for (XQGlobalVariable* variable : query->getVariables()) {
    if (XQGlobalVariable* visited = optimizeGlobalVar(variable)) kept.push_back(visited);
  }
  // The new list is set after the loop, so the list being iterated is not changed underneath it.
  query->setVariables(kept);
  // Unlike variables, functions are not filtered: whatever optimizeFunctionDef returns is written
  // back into the slot.
  for (XQUserFunction*& function : query->getFunctions()) function = optimizeFunctionDef(function);
  if (query->getQueryBody() != nullptr) query->setQueryBody(optimize(query->getQueryBody()));
}

ASTNode* ASTVisitor::optimizeNameExpression(XQNameExpression* item) {
  return walkOperand(item);
}

ASTNode* ASTVisitor::optimizeContentSequence(XQContentSequence* item) {
  return walkOperand(item);
}

ASTNode* ASTVisitor::optimizeDirectName(XQDirectName* item) {
  return item;
}

ASTNode* ASTVisitor::optimizeNamespaceBinding(XQNamespaceBinding* item) {
  return walkOperand(item);
}

ASTNode* ASTVisitor::optimizeSimpleContent(XQSimpleContent* item) {
  walkEach(item->getChildren());
  return item;
}

// A copy the stylesheet reader has not filled in yet has no expression.

ASTNode* ASTVisitor::optimizeCopyOf(XQCopyOf* item) {
  if (item->getExpression() != nullptr) item->setExpression(optimize(item->getExpression()));
  return item;
}

ASTNode* ASTVisitor::optimizeCopy(XQCopy* item) {
  if (item->getExpression() != nullptr) item->setExpression(optimize(item->getExpression()));
  // Children are walked whether or not the copy has an expression.
  walkEach(item->getChildren());
  return item;
}

// XSLT instructions. An argument whose value a resolved call-template took
// over has none.

namespace {

// Replaces only the values; the argument objects and their list stay as they are. A null list
// means that there are no arguments.
void walkArguments(ASTVisitor& visitor, VectorOfTemplateArguments* arguments) {
  if (arguments == nullptr) return;
  for (XQTemplateArgument* argument : *arguments) {
    if (argument->getValue() != nullptr) argument->setValue(visitor.optimize(argument->getValue()));
  }
}

}  // namespace

ASTNode* ASTVisitor::optimizeAnalyzeString(XQAnalyzeString* item) {
  item->setExpression(optimize(item->getExpression()));
  item->setRegex(optimize(item->getRegex()));
  // The flags are the one optional part here. Expression, regex and both branches must be present.
  if (item->getFlags() != nullptr) item->setFlags(optimize(item->getFlags()));
  item->setMatch(optimize(item->getMatch()));
  item->setNonMatch(optimize(item->getNonMatch()));
  return item;
}

ASTNode* ASTVisitor::optimizeCallTemplate(XQCallTemplate* item) {
  walkArguments(*this, item->getArguments());
  if (item->getNameExpression() != nullptr) item->setNameExpression(optimize(item->getNameExpression()));
  return item;
}

ASTNode* ASTVisitor::optimizeApplyTemplates(XQApplyTemplates* item) {
  item->setExpression(optimize(item->getExpression()));
  walkArguments(*this, item->getArguments());
  return item;
}

ASTNode* ASTVisitor::optimizeMap(XQMap* item) {
  item->setLeft(optimize(item->getLeft()));
  item->setRight(optimize(item->getRight()));
  return item;
}

ASTNode* ASTVisitor::optimizeJoinIndex(XQJoinIndex* item) {
  item->setBuild(optimize(item->getBuild()));
  item->setKey(optimize(item->getKey()));
  return item;
}

ASTNode* ASTVisitor::optimizeJoinProbe(XQJoinProbe* item) {
  item->setIndex(optimize(item->getIndex()));
  item->setProbe(optimize(item->getProbe()));
  return item;
}

ASTNode* ASTVisitor::optimizeDebugHook(ASTDebugHook* item) {
  return walkOperand(item);
}

// Body, patterns and template instance are each optional. Callers store the returned pointer in
// place of the old one, so an override may hand back a different definition.
XQUserFunction* ASTVisitor::optimizeFunctionDef(XQUserFunction* function) {
  if (function->getFunctionBody() != nullptr) function->setFunctionBody(optimize(function->getFunctionBody()));
  if (VectorOfASTNodes* patterns = function->getPattern()) walkEach(*patterns);
  if (function->getTemplateInstance() != nullptr)
    function->setTemplateInstance(optimize(function->getTemplateInstance()));
  return function;
}

// The default returns its argument and so keeps the variable, even one without an expression.
// Returning null is how an override asks the query walk to drop it.
XQGlobalVariable* ASTVisitor::optimizeGlobalVar(XQGlobalVariable* variable) {
  if (variable->getVariableExpr() != nullptr) variable->setVariableExpr(optimize(variable->getVariableExpr()));
  return variable;
}

// Clauses share the depth counter with expressions, and each parent is walked inside its child's
// guard. A where over a let over a for over the context clause thus reaches four levels. At the
// limit the guard itself raises, without asking optimizeTooDeep.
TupleNode* ASTVisitor::optimizeTupleNode(TupleNode* clause) {
  DepthGuard guard(depth_, clause);
  switch (clause->getType()) {
    case TupleNode::CONTEXT_TUPLE:
      return optimizeContextTuple(static_cast<ContextTuple*>(clause));
    case TupleNode::FOR:
      return optimizeForTuple(static_cast<ForTuple*>(clause));
    case TupleNode::LET:
      return optimizeLetTuple(static_cast<LetTuple*>(clause));
    case TupleNode::WHERE:
      return optimizeWhereTuple(static_cast<WhereTuple*>(clause));
    case TupleNode::ORDER_BY:
      return optimizeOrderByTuple(static_cast<OrderByTuple*>(clause));
    case TupleNode::COUNT:
      return optimizeCountTuple(static_cast<CountTuple*>(clause));
    case TupleNode::DEBUG_HOOK:
      return optimizeTupleDebugHook(static_cast<TupleDebugHook*>(clause));
  }
  return optimizeUnknownTupleNode(clause);
}

namespace {

/// The parent of every clause but the context clause, walked first.
template <class Clause>
void walkParent(ASTVisitor& visitor, Clause* clause) {
  // Recursing into the parent before the clause's own expression means the visits finish in the
  // order the clauses are written. The result is stored, so a visit can put another clause in the
  // parent's place.
  if (clause->getParent() != nullptr) clause->setParent(visitor.optimizeTupleNode(clause->getParent()));
}

}  // namespace

// Has no parent to follow, so the recursion through the clauses ends here.
TupleNode* ASTVisitor::optimizeContextTuple(ContextTuple* clause) {
  return clause;
}

TupleNode* ASTVisitor::optimizeForTuple(ForTuple* clause) {
  // The parent goes first because the expression may use variables that earlier clauses bind. The
  // let, where and order by clauses keep the same order.
  walkParent(*this, clause);
  clause->setExpression(optimize(clause->getExpression()));
  return clause;
}

TupleNode* ASTVisitor::optimizeLetTuple(LetTuple* clause) {
  walkParent(*this, clause);
  clause->setExpression(optimize(clause->getExpression()));
  return clause;
}

TupleNode* ASTVisitor::optimizeWhereTuple(WhereTuple* clause) {
  walkParent(*this, clause);
  clause->setExpression(optimize(clause->getExpression()));
  return clause;
}

TupleNode* ASTVisitor::optimizeOrderByTuple(OrderByTuple* clause) {
  walkParent(*this, clause);
  clause->setExpression(optimize(clause->getExpression()));
  return clause;
}

TupleNode* ASTVisitor::optimizeCountTuple(CountTuple* clause) {
  walkParent(*this, clause);
  return clause;
}

TupleNode* ASTVisitor::optimizeTupleDebugHook(TupleDebugHook* clause) {
  walkParent(*this, clause);
  return clause;
}

// Milder than optimizeUnknown for expressions: an unlisted clause raises nothing, and the clauses
// above it are still walked.
TupleNode* ASTVisitor::optimizeUnknownTupleNode(TupleNode* clause) {
  walkParent(*this, clause);
  return clause;
}

ASTNode* ASTVisitor::optimizeReturn(XQReturn* item) {
  // The parent is passed on untested, so a return must have at least one clause. The clauses are
  // walked before the returned expression, which can refer to their variables.
  item->setParent(optimizeTupleNode(item->getParent()));
  return walkOperand(item);
}

ASTNode* ASTVisitor::optimizeQuantified(XQQuantified* item) {
  item->setParent(optimizeTupleNode(item->getParent()));
  return walkOperand(item);
}

namespace {

// Accepts a missing case as well as a case whose expression has been emptied, so the caller can
// pass the default case without a test.
void walkCase(ASTVisitor& visitor, XQTypeswitch::Case* c) {
  if (c != nullptr && c->getExpression() != nullptr) c->setExpression(visitor.optimize(c->getExpression()));
}

}  // namespace

// Choosing a case at compile time empties the other slots, so each may be null.
ASTNode* ASTVisitor::optimizeTypeswitch(XQTypeswitch* item) {
  if (item->getExpression() != nullptr) item->setExpression(optimize(item->getExpression()));
  for (XQTypeswitch::Case* c : item->getCases()) walkCase(*this, c);
  walkCase(*this, item->getDefaultCase());
  return item;
}

// The update expressions: targets, names and sources in the order they are written.

namespace {

// Shared by the five insert visits. The source comes before the target, as in "insert source into
// target"; rename and replace begin with the target.
ASTNode* walkInsert(ASTVisitor& visitor, UInsertExpression* item) {
  item->setSource(visitor.optimize(item->getSource()));
  item->setTarget(visitor.optimize(item->getTarget()));
  return item;
}

}  // namespace

ASTNode* ASTVisitor::optimizeUDelete(UDelete* item) {
  item->setTarget(optimize(item->getTarget()));
  return item;
}

ASTNode* ASTVisitor::optimizeURename(URename* item) {
  item->setTarget(optimize(item->getTarget()));
  item->setName(optimize(item->getName()));
  return item;
}

ASTNode* ASTVisitor::optimizeUReplace(UReplace* item) {
  item->setTarget(optimize(item->getTarget()));
  return walkOperand(item);
}

ASTNode* ASTVisitor::optimizeUReplaceValueOf(UReplaceValueOf* item) {
  item->setTarget(optimize(item->getTarget()));
  return walkOperand(item);
}

ASTNode* ASTVisitor::optimizeUTransform(UTransform* item) {
  // Bindings are walked before the modify and return expressions, which can refer to the copies
  // they bind. A missing list is skipped, but each binding in a list must have an expression.
  if (VectorOfCopyBinding* bindings = item->getBindings())
    for (CopyBinding* binding : *bindings) binding->setExpression(optimize(binding->getExpression()));
  item->setModifyExpr(optimize(item->getModifyExpr()));
  item->setReturnExpr(optimize(item->getReturnExpr()));
  return item;
}

ASTNode* ASTVisitor::optimizeUInsertAsFirst(UInsertAsFirst* item) {
  return walkInsert(*this, item);
}

ASTNode* ASTVisitor::optimizeUInsertAsLast(UInsertAsLast* item) {
  return walkInsert(*this, item);
}

ASTNode* ASTVisitor::optimizeUInsertInto(UInsertInto* item) {
  return walkInsert(*this, item);
}

ASTNode* ASTVisitor::optimizeUInsertAfter(UInsertAfter* item) {
  return walkInsert(*this, item);
}

ASTNode* ASTVisitor::optimizeUInsertBefore(UInsertBefore* item) {
  return walkInsert(*this, item);
}

ASTNode* ASTVisitor::optimizeUApplyUpdates(UApplyUpdates* item) {
  return walkOperand(item);
}

// Full-text containment and selections: argument selections first, then
// the expressions a selection holds.

ASTNode* ASTVisitor::optimizeFTContains(FTContains* item) {
  // The searched expression is required. The ignore expression is optional and is walked last.
  item->setArgument(optimize(item->getArgument()));
  // Optimisation may have found that the selection can never match.
  if (item->getSelection() != nullptr) item->setSelection(optimizeFTSelection(item->getSelection()));
  if (item->getIgnore() != nullptr) item->setIgnore(optimize(item->getIgnore()));
  return item;
}

// Selections count against the same depth limit as expressions and clauses. The class name in the
// list also forms the name of the visit, so FTOr leads to optimizeFTOr, and a new entry needs a
// visit named that way.
FTSelection* ASTVisitor::optimizeFTSelection(FTSelection* selection) {
  DepthGuard guard(depth_, selection);
  switch (selection->getType()) {
#define VANTOR_FT_SELECTION(type, cls) \
  case FTSelection::type:              \
    return optimize##cls(static_cast<cls*>(selection));
#include <vantor/ast/FTSelectionTypes.def>
#undef VANTOR_FT_SELECTION
  }
  return optimizeUnknownFTSelection(selection);
}

// Returns the selection untouched and raises nothing. Whatever hangs below it is not walked.
FTSelection* ASTVisitor::optimizeUnknownFTSelection(FTSelection* selection) {
  return selection;
}

namespace {

template <class List>
void walkSelections(ASTVisitor& visitor, List& selections) {
  for (FTSelection*& selection : selections) selection = visitor.optimizeFTSelection(selection);
}

// Returns the option so that visits with nothing else to walk can return the call directly.
// Distance and window ignore the result and go on to their own expressions.
FTSelection* walkArgument(ASTVisitor& visitor, FTOption* option) {
  option->setArgument(visitor.optimizeFTSelection(option->getArgument()));
  return option;
}

}  // namespace

FTSelection* ASTVisitor::optimizeFTOr(FTOr* selection) {
  walkSelections(*this, selection->getArguments());
  return selection;
}

FTSelection* ASTVisitor::optimizeFTAnd(FTAnd* selection) {
  walkSelections(*this, selection->getArguments());
  return selection;
}

FTSelection* ASTVisitor::optimizeFTMildnot(FTMildnot* selection) {
  selection->setLeft(optimizeFTSelection(selection->getLeft()));
  selection->setRight(optimizeFTSelection(selection->getRight()));
  return selection;
}

FTSelection* ASTVisitor::optimizeFTUnaryNot(FTUnaryNot* selection) {
  selection->setArgument(optimizeFTSelection(selection->getArgument()));
  return selection;
}

FTSelection* ASTVisitor::optimizeFTWords(FTWords* selection) {
  // Leads from the selection walk back into the expression walk, so levels used by the enclosing
  // selections still count here.
  selection->setExpr(optimize(selection->getExpr()));
  return selection;
}

FTSelection* ASTVisitor::optimizeFTWord(FTWord* selection) {
  return selection;
}

FTSelection* ASTVisitor::optimizeFTOrder(FTOrder* selection) {
  return walkArgument(*this, selection);
}

FTSelection* ASTVisitor::optimizeFTDistance(FTDistance* selection) {
  walkArgument(*this, selection);
  // Held by reference so that the walked bounds are written into the selection's own range. The
  // first bound is required and the second may be missing.
  FTRange& range = selection->getRange();
  range.distance = optimize(range.distance);
  if (range.distance2 != nullptr) range.distance2 = optimize(range.distance2);
  return selection;
}

FTSelection* ASTVisitor::optimizeFTDistanceLiteral(FTDistanceLiteral* selection) {
  // The literal form has no bound expressions to walk, so only the selection it applies to is
  // visited. The literal window below works the same way.
  return walkArgument(*this, selection);
}

FTSelection* ASTVisitor::optimizeFTScope(FTScope* selection) {
  return walkArgument(*this, selection);
}

FTSelection* ASTVisitor::optimizeFTContent(FTContent* selection) {
  return walkArgument(*this, selection);
}

FTSelection* ASTVisitor::optimizeFTWindow(FTWindow* selection) {
  walkArgument(*this, selection);
  selection->setExpr(optimize(selection->getExpr()));
  return selection;
}

FTSelection* ASTVisitor::optimizeFTWindowLiteral(FTWindowLiteral* selection) {
  return walkArgument(*this, selection);
}
