// The weighted use counter of let inlining.
#include <vantor/optimizer/CountVarUse.hpp>

#include <vantor/ast/CountTuple.hpp>
#include <vantor/ast/ForTuple.hpp>
#include <vantor/ast/LetTuple.hpp>
#include <vantor/ast/OrderByTuple.hpp>
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/ast/WhereTuple.hpp>
#include <vantor/ast/XQNav.hpp>
#include <vantor/ast/XQPredicate.hpp>
#include <vantor/ast/XQQuantified.hpp>
#include <vantor/ast/XQReturn.hpp>
#include <vantor/ast/XQVariable.hpp>

// Estimates how many times evaluating an expression reads one variable, weighting each reference
// by how often the code around it can run. count() sets the tracked name on a fresh counter and
// walks the tree, and the handlers below add to count_ as they go. An operand that can run more
// than once goes through repeated(), which counts it apart and scales the result by the largest
// cardinality known for whatever drives it. Static types and tuple estimates must therefore be in
// place before the walk. Sums and products stop at UNLIMITED instead of wrapping round.
CountVarUse::CountVarUse() = default;

CountVarUse::~CountVarUse() = default;

uint32_t CountVarUse::count(const XMLCh* uri, const XMLCh* name, const ASTNode* expression) {
  CountVarUse counter;
  counter.uri_ = uri;
  counter.name_ = name;
  // Counting changes nothing in the tree.
  counter.optimize(const_cast<ASTNode*>(expression));
  return counter.count_;
}

uint32_t CountVarUse::multiply(uint32_t a, uint32_t b) {
  // Zero is tested before UNLIMITED: a reference that is not there, or a part that never runs,
  // counts nothing even when the other factor has no bound.
  if (a == 0 || b == 0) return 0;
  if (a == UNLIMITED || b == UNLIMITED) return UNLIMITED;
  const uint64_t product = static_cast<uint64_t>(a) * b;
  return product >= UNLIMITED ? UNLIMITED : static_cast<uint32_t>(product);
}

uint32_t CountVarUse::weigh(uint32_t base, uint32_t count, uint32_t weight) {
  const uint32_t part = multiply(count, weight);
  if (part == 0) return base;
  if (base == UNLIMITED || part == UNLIMITED) return UNLIMITED;
  const uint64_t sum = static_cast<uint64_t>(base) + part;
  return sum >= UNLIMITED ? UNLIMITED : static_cast<uint32_t>(sum);
}

ASTNode* CountVarUse::repeated(ASTNode* part, uint32_t weight) {
  // The count so far is set aside so that the weight falls on this part alone: with 2 counted
  // before, 3 found in the part and a weight of 4, count_ becomes 2 + 3 * 4 = 14.
  const uint32_t base = count_;
  count_ = 0;
  ASTNode* result = optimize(part);
  count_ = weigh(base, count_, weight);
  return result;
}

ASTNode* CountVarUse::optimizeVariable(XQVariable* item) {
  if (inScope_ && isTracked(item->getURI(), item->getName()) && count_ != UNLIMITED) ++count_;
  return item;
}

ASTNode* CountVarUse::optimizeNav(XQNav* item) {
  uint32_t weight = 1;
  // A step runs once per item of the steps before it, so the weights multiply: steps yielding at
  // most 1, 5 and 2 items run 1, 1 and 5 times.
  for (XQNav::StepInfo& step : item->getSteps()) {
    step.step = repeated(step.step, weight);
    weight = multiply(weight, step.step->getStaticAnalysis().getStaticType().getMax());
  }
  return item;
}

ASTNode* CountVarUse::optimizeReturn(XQReturn* item) {
  item->setParent(optimizeTupleNode(item->getParent()));
  item->setExpression(repeated(item->getExpression(), item->getParent()->getMax()));
  return item;
}

ASTNode* CountVarUse::optimizeQuantified(XQQuantified* item) {
  item->setParent(optimizeTupleNode(item->getParent()));
  item->setExpression(repeated(item->getExpression(), item->getParent()->getMax()));
  return item;
}

ASTNode* CountVarUse::optimizePredicate(XQPredicate* item) {
  item->setExpression(optimize(item->getExpression()));
  item->setPredicate(
      repeated(item->getPredicate(), item->getExpression()->getStaticAnalysis().getStaticType().getMax()));
  return item;
}

namespace {

template <class Clause>
void walkParentOf(ASTVisitor& visitor, Clause* clause) {
  if (clause->getParent() != nullptr) clause->setParent(visitor.optimizeTupleNode(clause->getParent()));
}

/// How many times a clause's expression runs: once per tuple of its parent.
uint32_t runsOf(const TupleNode* clause) {
  return clause->getParent() != nullptr ? clause->getParent()->getMax() : 1;
}

}  // namespace

TupleNode* CountVarUse::optimizeForTuple(ForTuple* clause) {
  walkParentOf(*this, clause);
  clause->setExpression(repeated(clause->getExpression(), runsOf(clause)));
  return clause;
}

TupleNode* CountVarUse::optimizeLetTuple(LetTuple* clause) {
  walkParentOf(*this, clause);
  clause->setExpression(repeated(clause->getExpression(), runsOf(clause)));
  return clause;
}

TupleNode* CountVarUse::optimizeWhereTuple(WhereTuple* clause) {
  walkParentOf(*this, clause);
  clause->setExpression(repeated(clause->getExpression(), runsOf(clause)));
  return clause;
}

TupleNode* CountVarUse::optimizeOrderByTuple(OrderByTuple* clause) {
  walkParentOf(*this, clause);
  clause->setExpression(repeated(clause->getExpression(), runsOf(clause)));
  return clause;
}

TupleNode* CountVarUse::optimizeCountTuple(CountTuple* clause) {
  walkParentOf(*this, clause);
  return clause;
}
