// The join pass: finding the join shape, the place the inner side can be
// hoisted to, and the rewrite into an index and its probe.
#include <vantor/optimizer/JoinRewriter.hpp>

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/CountTuple.hpp>
#include <vantor/ast/ForTuple.hpp>
#include <vantor/ast/LetTuple.hpp>
#include <vantor/ast/OrderByTuple.hpp>
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/ast/WhereTuple.hpp>
#include <vantor/ast/XQJoinIndex.hpp>
#include <vantor/ast/XQJoinProbe.hpp>
#include <vantor/ast/XQReturn.hpp>
#include <vantor/ast/XQVariable.hpp>
#include <vantor/context/Collation.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/operators/GeneralComp.hpp>
#include <vantor/optimizer/SideEffectFinder.hpp>

#include <xercesc/util/XMLString.hpp>

#include <algorithm>
#include <iterator>
#include <string>

// Turns a nested loop with a comparison into an index built outside the loop and a probe that
// looks up the matches. The walk keeps a stack of frames for the enclosing tuple chains, focus
// changes and barriers, and scopeEnd in a chain's frame marks how many of its clauses are in scope
// at the point reached. Once the parts of a return expression are walked, rewrite() goes through
// its for clauses, rewriteLoop() looks for a fitting where clause, and findTarget() reads the
// stack outwards for a place to bind the index with a hidden let. Pushes and pops must pair up, or
// the stack no longer mirrors the nesting.
XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh joinURI[] = u"http://vantor.invalid/join";
const XMLCh codepoint[] = u"http://www.w3.org/2005/xpath-functions/collation/codepoint";

template <std::size_t N>
bool isOneOf(ASTNode::whichType kind, const ASTNode::whichType (&kinds)[N]) {
  return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

// Nodes that give their operands another focus.
const ASTNode::whichType focusKinds[] = {ASTNode::NAVIGATION, ASTNode::PREDICATE};
// Nodes that bind variables or a focus of their own, or make closures: no
// index inside them is hoisted past them.
const ASTNode::whichType barrierKinds[] = {
    ASTNode::QUANTIFIED,     ASTNode::TYPESWITCH,      ASTNode::INLINE_FUNCTION, ASTNode::UTRANSFORM,
    ASTNode::MAP,            ASTNode::ANALYZE_STRING,  ASTNode::APPLY_TEMPLATES, ASTNode::CALL_TEMPLATE,
    ASTNode::FUNCTION_COERCION, ASTNode::USER_FUNCTION};

bool isUsed(const StaticAnalysis& analysis, const XMLCh* uri, const XMLCh* name) {
  return name != nullptr && analysis.isVariableUsed(uri, name);
}

/// Whether `clause` binds a variable `analysis` reads; clauses of unknown kinds always count.
bool binds(const TupleNode* clause, const StaticAnalysis& analysis) {
  switch (clause->getType()) {
    case TupleNode::CONTEXT_TUPLE:
    case TupleNode::WHERE:
    case TupleNode::ORDER_BY:
      return false;
    case TupleNode::FOR: {
      const ForTuple* loop = static_cast<const ForTuple*>(clause);
      return isUsed(analysis, loop->getVarURI(), loop->getVarName()) ||
             isUsed(analysis, loop->getPosURI(), loop->getPosName());
    }
    case TupleNode::LET: {
      const LetTuple* let = static_cast<const LetTuple*>(clause);
      return isUsed(analysis, let->getVarURI(), let->getVarName());
    }
    case TupleNode::COUNT: {
      const CountTuple* count = static_cast<const CountTuple*>(clause);
      return isUsed(analysis, count->getVarURI(), count->getVarName());
    }
    case TupleNode::DEBUG_HOOK:
      return true;
  }
  return true;
}

/// The comparisons an index answers.
bool isJoinComparison(const GeneralComp* comparison) {
  if (comparison->getXPath1CompatibilityMode() || comparison->getNumArgs() != 2) return false;
  const Collation* collation = comparison->getCollation();
  if (collation == nullptr || !XMLString::equals(collation->getCollationName(), codepoint)) return false;
  return comparison->getOperation() != GeneralComp::NOT_EQUAL;
}

const GeneralComp* asGeneralComp(const ASTNode* node) {
  const XQOperator* op = astCastIf<XQOperator>(node);
  if (op == nullptr || op->getOperatorName() != GeneralComp::name) return nullptr;
  return static_cast<const GeneralComp*>(op);
}

}  // namespace

JoinRewriter::JoinRewriter(DynamicContext* context, Optimizer* parent) : ASTVisitor(parent), context_(context) {}

JoinRewriter::~JoinRewriter() = default;

ASTNode* JoinRewriter::optimizeNode(ASTNode* node) {
  if (isOneOf(node->getType(), focusKinds)) return walkIn(Frame::FOCUS, node);
  if (isOneOf(node->getType(), barrierKinds)) return walkIn(Frame::BARRIER, node);
  return ASTVisitor::optimizeNode(node);
}

ASTNode* JoinRewriter::optimizeUnknown(ASTNode* node) {
  return node;
}

ASTNode* JoinRewriter::walkIn(Frame::Kind kind, ASTNode* node) {
  frames_.push_back(Frame{kind, nullptr, nullptr});
  // The base class walk, not this class's optimizeNode(), which would push another frame for the
  // same node without end.
  ASTNode* result = ASTVisitor::optimizeNode(node);
  frames_.pop_back();
  return result;
}

template <class Clause>
TupleNode* JoinRewriter::walkClause(Clause* clause) {
  if (clause->getParent() != nullptr) clause->setParent(optimizeTupleNode(clause->getParent()));
  // The expression sees the clauses above its own but not the clause itself, so a search for a
  // target starts at the parent. This is set after the parent's walk, which leaves its own mark
  // here. A mark in a barrier's frame has no effect, as findTarget() stops there before reading
  // it.
  if (!frames_.empty()) frames_.back().scopeEnd = clause;
  clause->setExpression(optimize(clause->getExpression()));
  return clause;
}

TupleNode* JoinRewriter::optimizeForTuple(ForTuple* clause) {
  return walkClause(clause);
}

TupleNode* JoinRewriter::optimizeLetTuple(LetTuple* clause) {
  return walkClause(clause);
}

TupleNode* JoinRewriter::optimizeWhereTuple(WhereTuple* clause) {
  return walkClause(clause);
}

TupleNode* JoinRewriter::optimizeOrderByTuple(OrderByTuple* clause) {
  return walkClause(clause);
}

ASTNode* JoinRewriter::optimizeReturn(XQReturn* item) {
  // Inner joins first: they hoist into the chains still on the stack.
  frames_.push_back(Frame{Frame::CHAIN, item, nullptr});
  item->setParent(optimizeTupleNode(item->getParent()));
  // In the return expression every clause is in scope, which a null scopeEnd stands for.
  frames_.back().scopeEnd = nullptr;
  item->setExpression(optimize(item->getExpression()));
  frames_.pop_back();
  return rewrite(item);
}

// Finds the outermost reachable place where all that the index reads is still bound, provided a
// for clause is passed on the way; otherwise the index would be built no less often. A target
// without a flwor means there is none. For `for $a in A for $b in B where $b/k = $a/k`, with A and
// B free of variables, the search starts above `for $b`, passes `for $a` and reaches the context
// tuple, so the let becomes the parent of `for $a`.
JoinRewriter::Target JoinRewriter::findTarget(const StaticAnalysis& build) const {
  Target best;
  bool leftLoop = false;
  std::vector<OrderByTuple*> sorts;
  for (auto frame = frames_.rbegin(); frame != frames_.rend(); ++frame) {
    if (frame->kind == Frame::BARRIER) break;
    if (frame->kind == Frame::FOCUS) {
      // The index may leave a focus only if it reads none of it, since the context item outside is
      // another one.
      if (build.areContextFlagsUsed()) break;
      continue;
    }
    TupleNode* child = frame->scopeEnd;
    TupleNode* clause = child != nullptr ? child->getParent() : frame->flwor->getParent();
    for (; clause->getType() != TupleNode::CONTEXT_TUPLE; child = clause, clause = clause->getParent()) {
      if (binds(clause, build)) {
        if (leftLoop) return Target{frame->flwor, clause, child, sorts};
        return best;
      }
      if (clause->getType() == TupleNode::FOR) leftLoop = true;
      // A sort passed on the way comes to lie between the let and its reader, so rewriteLoop()
      // must later mark the hidden variable as used there.
      if (clause->getType() == TupleNode::ORDER_BY) sorts.push_back(static_cast<OrderByTuple*>(clause));
    }
    if (leftLoop) best = Target{frame->flwor, clause, child, sorts};
  }
  return best;
}

ASTNode* JoinRewriter::rewrite(XQReturn* flwor) {
  // Each loop of the chain in turn; one may follow another, whose clauses
  // are then in scope of the hoisted index as an outer chain's would be.
  for (std::size_t at = 1;; ++at) {
    // Collected anew each round, outermost first, because a rewrite inserts a let and removes a
    // where. The context tuple comes first, hence the start at 1.
    std::vector<TupleNode*> clauses;
    for (TupleNode* clause = flwor->getParent(); clause != nullptr; clause = clause->getParent())
      clauses.insert(clauses.begin(), clause);
    if (at >= clauses.size()) return withoutIdentityLoop(flwor, clauses);
    if (clauses[at]->getType() != TupleNode::FOR) continue;
    frames_.push_back(Frame{Frame::CHAIN, flwor, clauses[at]});
    const bool joined = rewriteLoop(flwor, clauses, at);
    frames_.pop_back();
    // A hidden let may have gone in before the loop.
    if (joined) ++at;
  }
}

// `for $t in probe return $t` is the probe itself, which a consumer then
// reads without a tuple per match.
ASTNode* JoinRewriter::withoutIdentityLoop(XQReturn* flwor, const std::vector<TupleNode*>& clauses) {
  if (clauses.size() != 2 || clauses[1]->getType() != TupleNode::FOR) return flwor;
  ForTuple* loop = static_cast<ForTuple*>(clauses[1]);
  const XQVariable* result = astCastIf<XQVariable>(flwor->getExpression());
  if (loop->getExpression()->getType() != ASTNode::JOIN_PROBE || result == nullptr || result->getGlobal() != nullptr ||
      !XMLString::equals(result->getName(), loop->getVarName()) ||
      !XMLString::equals(result->getURI(), loop->getVarURI()))
    return flwor;
  ASTNode* probe = loop->getExpression();
  // Taken out of the loop first, or releasing the return expression would release the probe with
  // it.
  loop->setExpression(nullptr);
  flwor->release();
  return probe;
}

bool JoinRewriter::rewriteLoop(XQReturn* flwor, const std::vector<TupleNode*>& clauses, std::size_t at) {
  ForTuple* loop = static_cast<ForTuple*>(clauses[at]);
  // A position variable numbers all items of the loop, and a probe that gives only the matches
  // would change those numbers. An input with side effects must run as often as written.
  if (loop->getVarName() == nullptr || loop->getPosName() != nullptr || SideEffectFinder::hasSideEffects(loop->getExpression()))
    return false;

  for (std::size_t i = at + 1; i < clauses.size() && clauses[i]->getType() == TupleNode::WHERE; ++i) {
    WhereTuple* where = static_cast<WhereTuple*>(clauses[i]);
    GeneralComp* comparison = const_cast<GeneralComp*>(asGeneralComp(where->getExpression()));
    if (comparison == nullptr || !isJoinComparison(comparison)) continue;
    ASTNode* first = comparison->getArguments()[0];
    ASTNode* second = comparison->getArguments()[1];
    const bool firstReads = isUsed(first->getStaticAnalysis(), loop->getVarURI(), loop->getVarName());
    const bool secondReads = isUsed(second->getStaticAnalysis(), loop->getVarURI(), loop->getVarName());
    // One side must read the loop variable and the other must not: the first becomes the index
    // key, the second the probe. With `$b/k = $a/k` and the loop over $b, the key is $b/k.
    if (firstReads == secondReads) continue;
    ASTNode* key = firstReads ? first : second;
    ASTNode* probe = firstReads ? second : first;
    if (SideEffectFinder::hasSideEffects(key) || SideEffectFinder::hasSideEffects(probe)) continue;

    XPath2MemoryManager* mm = context_->getMemoryManager();
    StaticAnalysis build(mm);
    build.add(loop->getExpression()->getStaticAnalysis());
    // The index binds the loop variable itself for its key, so that variable does not tie it to
    // the loop.
    build.addExceptVariable(loop->getVarURI(), loop->getVarName(), key->getStaticAnalysis());
    const Target target = findTarget(build);
    build.release();
    if (target.flwor == nullptr) continue;

    // The index, bound to a hidden variable at the target.
    const std::string digits = std::to_string(++made_);
    const std::u16string local = u"index" + std::u16string(digits.begin(), digits.end());
    const XMLCh* name = mm->getPooledString(local.c_str());
    // The index takes over the loop's input and the key. Both index and probe are given firstReads
    // because `$b/k < $a/k` and `$a/k < $b/k` yield the same key and probe operands but mean
    // opposite orders.
    XQJoinIndex* index = new (mm) XQJoinIndex(loop->getExpression(), loop->getVarURI(), loop->getVarName(), key,
                                              comparison->getOperation(), firstReads, comparison->getCollation(), mm);
    index->setLocationInfo(comparison);
    index->getVarSRC().copy(loop->getVarSRC());
    index->staticTypingImpl(nullptr);
    LetTuple* let = new (mm) LetTuple(target.parent, joinURI, name, index, mm);
    let->setLocationInfo(loop);
    // A let passes on one tuple for each it gets, so its estimate is that of its parent.
    let->setEstimate(target.parent->getMin(), target.parent->getMax());
    let->getVarSRC().getStaticType() = index->getStaticAnalysis().getStaticType();
    if (target.child != nullptr)
      target.child->setParent(let);
    else
      target.flwor->setParent(let);
    for (OrderByTuple* sort : target.sorts) sort->getUsedSRC().variableUsed(joinURI, name);

    XQVariable* reference = new (mm) XQVariable(joinURI, name, mm);
    reference->setLocationInfo(comparison);
    reference->getStaticAnalysis().variableUsed(joinURI, name);
    reference->getStaticAnalysis().getStaticType() = index->getStaticAnalysis().getStaticType();
    XQJoinProbe* join = new (mm) XQJoinProbe(reference, probe, firstReads, mm);
    join->setLocationInfo(comparison);
    join->getStaticAnalysis().getStaticType() = loop->getExpression()->getStaticAnalysis().getStaticType();
    // A probe may match nothing, so the lower bound falls to 0, while the upper stays that of the
    // whole input: exactly 5 items become 0 to 5.
    join->getStaticAnalysis().getStaticType().setCardinality(0, join->getStaticAnalysis().getStaticType().getMax());
    join->staticTypingImpl(nullptr);
    loop->setExpression(join);

    // The comparison is answered by the probe: the where clause goes, its operands now elsewhere.
    TupleNode* after = i + 1 < clauses.size() ? clauses[i + 1] : nullptr;
    // The clause behind the where, or the return expression if the where was last, is hung on the
    // where's parent. The operands are then taken out of the comparison and the where is cut from
    // its parent, so that releasing it frees neither the key and the probe nor the clauses above.
    if (after != nullptr)
      after->setParent(where->getParent());
    else
      flwor->setParent(where->getParent());
    while (comparison->getNumArgs() != 0) comparison->removeArgument(comparison->getNumArgs() - 1);
    where->setParent(nullptr);
    where->release();
    return true;
  }
  return false;
}
