// Path expressions: step collection and rewriting at typing, and the chain
// of step results with the node checks the static types call for.
#include <vantor/ast/XQNav.hpp>

#include "MixedItemsCheck.hpp"

#include <vantor/ast/StaticType.hpp>
#include <vantor/ast/XQDocumentOrder.hpp>
#include <vantor/ast/XQPredicate.hpp>
#include <vantor/ast/XQStep.hpp>
#include <vantor/axis/NodeTest.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/runtime/ResultImpl.hpp>

#include <cstdint>
#include <vector>

namespace {

const StaticType::StaticTypeFlags notNodes = StaticType::ANY_ATOMIC_TYPE | StaticType::FUNCTION_TYPE;

/// A step before the last must yield nodes only: the next step needs them as context items.
class IntermediateStepCheckResult : public ResultImpl {
public:
  IntermediateStepCheckResult(const LocationInfo* location, const Result& parent)
    : ResultImpl(location), parent_(parent) {}

  Item::Ptr next(DynamicContext* context) override {
    Item::Ptr item = parent_->next(context);
    if (item.notNull() && !item->isNode())
      VANTOR_RAISE(TypeErrorException, u"IntermediateStepCheckResult::next",
                   u"The result of a step expression (StepExpr) is not a sequence of nodes [err:XPTY0019]", this);
    return item;
  }

private:
  Result parent_;
};

/// The nodes of an earlier step in document order without repeats, sorted
/// on the first request.
class IntermediateOrderResult : public ResultImpl {
public:
  IntermediateOrderResult(const LocationInfo* location, const Result& parent) : ResultImpl(location), parent_(parent) {}

  Item::Ptr nextOrTail(Result& tail, DynamicContext* context) override {
    Sequence items = parent_->toSequence(context);
    items.sortIntoDocumentOrder(context);
    tail = items;
    return Item::Ptr();
  }

private:
  Result parent_;
};

/// What a path of no steps yet promises of its (single) context item.
const unsigned int allPathProperties = StaticAnalysis::PROP_DOCUMENT_ORDER | StaticAnalysis::PROP_PEER |
                                       StaticAnalysis::PROP_SUBTREE | StaticAnalysis::PROP_GROUPED |
                                       StaticAnalysis::PROP_SAME_DOCUMENT | StaticAnalysis::PROP_ONE_NODE;

/// The last step may yield nodes or other items, not both.
class LastStepCheckResult : public ResultImpl {
public:
  LastStepCheckResult(const LocationInfo* location, const Result& parent) : ResultImpl(location), parent_(parent) {}

  Item::Ptr next(DynamicContext* context) override {
    Item::Ptr item = parent_->next(context);
    if (item.notNull()) check_.isNode(item, u"LastStepCheckResult::next", this);
    return item;
  }

private:
  Result parent_;
  MixedItemsCheck check_;
};

bool has(unsigned int properties, unsigned int bits) {
  return (properties & bits) == bits;
}

/// Whether a path whose steps so far have the type `sofar` yields nodes
/// only, and at least one: only then may those steps go when the next step
/// ignores them (with none, the path is empty; with atomic values it must
/// raise XPTY0019).
bool earlierStepsCanGo(const StaticType& sofar) {
  return sofar.getMin() >= 1 && sofar.getFlags() != 0 && !sofar.containsType(notNodes);
}

}  // namespace

XQNav::XQNav(XPath2MemoryManager* mm) : ASTNodeImpl(NAVIGATION, mm), steps_(VantorAllocator<StepInfo>(mm)) {}

XQNav::XQNav(ASTNode* step, XPath2MemoryManager* mm) : XQNav(mm) {
  addStep(step);
}

XQNav::XQNav(const Steps& steps, bool sortAdded, XPath2MemoryManager* mm)
  : ASTNodeImpl(NAVIGATION, mm), steps_(steps.begin(), steps.end(), VantorAllocator<StepInfo>(mm)),
    sortAdded_(sortAdded) {}

XQNav::~XQNav() = default;

void XQNav::addStep(const StepInfo& step) {
  if (const XQNav* path = astCastIf<XQNav>(step.step)) {
    steps_.insert(steps_.end(), path->steps_.begin(), path->steps_.end());
    return;
  }
  steps_.push_back(step);
}

void XQNav::addStepFront(ASTNode* step) {
  if (const XQNav* path = astCastIf<XQNav>(step)) {
    steps_.insert(steps_.begin(), path->steps_.begin(), path->steps_.end());
    return;
  }
  steps_.insert(steps_.begin(), StepInfo(step));
}

unsigned int XQNav::combineProperties(unsigned int previous, unsigned int step) {
  unsigned int result = 0;
  if (has(step, StaticAnalysis::PROP_SELF)) result = previous;
  if (has(previous, StaticAnalysis::PROP_ONE_NODE) && has(step, StaticAnalysis::PROP_DOCUMENT_ORDER))
    result |= StaticAnalysis::PROP_DOCUMENT_ORDER | StaticAnalysis::PROP_GROUPED;
  if (has(previous, StaticAnalysis::PROP_DOCUMENT_ORDER | StaticAnalysis::PROP_PEER) &&
      has(step, StaticAnalysis::PROP_DOCUMENT_ORDER | StaticAnalysis::PROP_SUBTREE)) {
    result |= StaticAnalysis::PROP_DOCUMENT_ORDER | StaticAnalysis::PROP_SUBTREE | StaticAnalysis::PROP_GROUPED;
    if (has(step, StaticAnalysis::PROP_PEER)) result |= StaticAnalysis::PROP_PEER;
  }
  if (has(previous, StaticAnalysis::PROP_GROUPED) && has(step, StaticAnalysis::PROP_SAME_DOCUMENT))
    result |= StaticAnalysis::PROP_GROUPED;
  for (unsigned int bit : {StaticAnalysis::PROP_SUBTREE, StaticAnalysis::PROP_SAME_DOCUMENT,
                           StaticAnalysis::PROP_ONE_NODE}) {
    if (has(previous, bit) && has(step, bit)) result |= bit;
  }
  return result;
}

ASTNode* XQNav::staticResolution(StaticContext* context) {
  if (!sortAdded_) {
    sortAdded_ = true;
    XPath2MemoryManager* mm = getMemoryManager();
    XQDocumentOrder* order = new (mm) XQDocumentOrder(this, mm);
    if (!steps_.empty()) order->setLocationInfo(steps_.back().step);
    return order->staticResolution(context);
  }
  for (StepInfo& info : steps_) info.step = info.step->staticResolution(context);
  return this;
}

ASTNode* XQNav::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clear();
  if (context != nullptr) {
    collectSteps();
    rewriteSteps();
  } else {
    for (std::size_t i = 0; i < steps_.size(); ++i) {
      const StaticAnalysis& step = steps_[i].step->getStaticAnalysis();
      if (i == 0)
        staticAnalysis_.add(step);
      else
        staticAnalysis_.addExceptContextFlags(step);
    }
  }
  computeType();
  return this;
}

void XQNav::collectSteps() {
  Steps kept{VantorAllocator<StepInfo>(getMemoryManager())};
  StaticType sofar(StaticType::ITEM_TYPE, 1, 1);
  for (const StepInfo& info : steps_) {
    ASTNode* step = info.step;
    const StaticAnalysis& analysis = step->getStaticAnalysis();
    // Function items, like atomic values, would repeat once per earlier item.
    const bool independent = !analysis.areContextFlagsUsed() && !staticAnalysis_.isNoFoldingForced() &&
                             !analysis.getStaticType().containsType(notNodes) && !analysis.isCreative();
    if (!kept.empty() && independent && earlierStepsCanGo(sofar)) {
      for (StepInfo& dropped : kept) dropped.step->release();
      kept.clear();
      staticAnalysis_.clear();
    }
    if (kept.empty())
      staticAnalysis_.add(analysis);
    else
      staticAnalysis_.addExceptContextFlags(analysis);

    // The type of the path up to here: this step's kinds, the cardinalities multiplied.
    StaticType next = analysis.getStaticType();
    if (!kept.empty()) next.multiply(sofar.getMin(), sofar.getMax());
    sofar = next;

    if (const XQNav* path = astCastIf<XQNav>(step))
      kept.insert(kept.end(), path->steps_.begin(), path->steps_.end());
    else
      kept.push_back(info);
  }
  steps_.swap(kept);
}

void XQNav::rewriteSteps() {
  Steps kept{VantorAllocator<StepInfo>(getMemoryManager())};
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    XQStep* step = astCastIf<XQStep>(steps_[i].step);
    if (step == nullptr || i + 1 == steps_.size() || !step->getNodeTest()->getTypeWildcard()) {
      kept.push_back(steps_[i]);
      continue;
    }
    bool positional = false;
    ASTNode* next = steps_[i + 1].step;
    std::vector<XQPredicate*> predicates;
    while (XQPredicate* predicate = astCastIf<XQPredicate>(next)) {
      const StaticAnalysis& analysis = predicate->getPredicate()->getStaticAnalysis();
      if (analysis.isContextPositionUsed() || analysis.isContextSizeUsed() ||
          analysis.getStaticType().containsType(StaticType::NUMERIC_TYPE))
        positional = true;
      predicates.push_back(predicate);
      next = predicate->getExpression();
    }
    XQStep* inner = astCastIf<XQStep>(next);
    if (inner != nullptr && (inner->getAxis() == XQStep::CHILD || inner->getAxis() == XQStep::DESCENDANT)) {
      step->getNodeTest()->setHasChildren(true);
      if (step->getAxis() == XQStep::DESCENDANT_OR_SELF && !positional) {
        const unsigned int properties = XQStep::getAxisProperties(XQStep::DESCENDANT);
        inner->setAxis(XQStep::DESCENDANT);
        inner->getStaticAnalysis().setProperties(properties);
        // The predicates took their properties from the child step: descendants of
        // one node may nest, so the old claims no longer hold.
        for (XQPredicate* predicate : predicates) predicate->getStaticAnalysis().setProperties(properties);
        step->release();
        continue;
      }
    } else if (inner != nullptr && inner->getAxis() == XQStep::ATTRIBUTE) {
      step->getNodeTest()->setTypeWildcard(false);
      step->getNodeTest()->setNodeType(Node::element_string);
    }
    kept.push_back(steps_[i]);
  }
  steps_.swap(kept);
}

void XQNav::computeType() {
  unsigned int properties = allPathProperties;
  unsigned int min = 1;
  unsigned int max = 1;
  for (const StepInfo& info : steps_) {
    const StaticAnalysis& step = info.step->getStaticAnalysis();
    properties = combineProperties(properties, step.getProperties());
    const uint64_t product = uint64_t(min) * step.getStaticType().getMin();
    min = product >= StaticType::UNLIMITED ? StaticType::UNLIMITED - 1 : unsigned(product);
    if (max == StaticType::UNLIMITED || step.getStaticType().getMax() == StaticType::UNLIMITED) {
      max = StaticType::UNLIMITED;
    } else {
      const uint64_t upper = uint64_t(max) * step.getStaticType().getMax();
      max = upper >= StaticType::UNLIMITED ? StaticType::UNLIMITED : unsigned(upper);
    }
  }
  staticAnalysis_.setProperties(properties);
  if (steps_.empty()) return;
  StaticType& type = staticAnalysis_.getStaticType();
  type = steps_.back().step->getStaticAnalysis().getStaticType();
  if (max == 0 || type.getFlags() == 0) {
    type = StaticType();
    return;
  }
  if (min > max) min = max;
  type.setCardinality(min, max);
}

Result XQNav::createResult(DynamicContext* context, int flags) const {
  if (steps_.empty()) return Result();
  Result running = steps_.front().step->createResult(context, flags);
  const ASTNode* producer = steps_.front().step;
  // Each "/" orders its nodes and drops repeats. The sort that ends the path
  // does both for every step when the path yields nodes; an earlier sort is
  // only needed where the steps' own order is not known and a later step
  // could tell: by yielding other items, or by asking for its focus position.
  unsigned int properties = combineProperties(allPathProperties, producer->getStaticAnalysis().getProperties());
  bool laterStepsCanTell = steps_.back().step->getStaticAnalysis().getStaticType().containsType(notNodes);
  for (std::size_t i = 1; i < steps_.size(); ++i) {
    if (producer->getStaticAnalysis().getStaticType().containsType(notNodes))
      running = new IntermediateStepCheckResult(producer, running);
    const StaticAnalysis& next = steps_[i].step->getStaticAnalysis();
    if (!laterStepsCanTell) {
      for (std::size_t j = i; j < steps_.size() && !laterStepsCanTell; ++j) {
        const StaticAnalysis& later = steps_[j].step->getStaticAnalysis();
        laterStepsCanTell = later.isContextPositionUsed() || later.isContextSizeUsed();
      }
    }
    if (laterStepsCanTell && !has(properties, StaticAnalysis::PROP_DOCUMENT_ORDER))
      running = new IntermediateOrderResult(producer, running);
    properties = combineProperties(properties, next.getProperties());
    producer = steps_[i].step;
    running = producer->iterateResult(running, context);
  }
  const StaticType& last = producer->getStaticAnalysis().getStaticType();
  if (last.containsType(StaticType::NODE_TYPE) && last.containsType(notNodes))
    running = new LastStepCheckResult(producer, running);
  return running;
}
