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

/// The properties of an empty path: every claim holds.
const unsigned int allProperties = StaticAnalysis::PROP_DOCUMENT_ORDER | StaticAnalysis::PROP_PEER |
                                   StaticAnalysis::PROP_SUBTREE | StaticAnalysis::PROP_GROUPED |
                                   StaticAnalysis::PROP_SAME_DOCUMENT | StaticAnalysis::PROP_ONE_NODE;

/// Whether a step would show that its context nodes came unsorted or
/// repeated: the sort of the whole path cannot mend atomic values, new
/// nodes or positions taken once per repeat.
bool seesRepeatsOrOrder(const StaticAnalysis& step) {
  return step.getStaticType().containsType(notNodes) || step.isContextPositionUsed() || step.isContextSizeUsed() ||
         step.isCreative();
}

/// Whether a path whose steps so far have the type `sofar` yields nodes
/// only, and at least one: only then may those steps go when the next step
/// ignores them (with none, the path is empty; with atomic values it must
/// raise XPTY0019).
bool earlierStepsCanGo(const StaticType& sofar) {
  return sofar.getMin() >= 1 && sofar.getFlags() != 0 && !sofar.containsType(notNodes);
}

/// Whether a nested path, run once per context item, gives what its steps
/// give as steps of the outer path: only where no step after its first can
/// tell one sorted run over all context items from one run per item.
bool joinable(const XQNav::Steps& nested) {
  for (std::size_t i = 1; i < nested.size(); ++i) {
    if (seesRepeatsOrOrder(nested[i].step->getStaticAnalysis())) return false;
  }
  return true;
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
    collectSteps(context);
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

void XQNav::collectSteps(StaticContext* context) {
  XPath2MemoryManager* mm = getMemoryManager();
  Steps kept{VantorAllocator<StepInfo>(mm)};
  StaticType sofar(StaticType::ITEM_TYPE, 1, 1);
  for (const StepInfo& info : steps_) {
    ASTNode* step = info.step;
    const StaticAnalysis* analysis = &step->getStaticAnalysis();
    // Function items, like atomic values, would repeat once per earlier item.
    const bool independent = !analysis->areContextFlagsUsed() && !staticAnalysis_.isNoFoldingForced() &&
                             !analysis->getStaticType().containsType(notNodes) && !analysis->isCreative();
    if (!kept.empty() && independent && earlierStepsCanGo(sofar)) {
      for (StepInfo& dropped : kept) dropped.step->release();
      kept.clear();
      staticAnalysis_.clear();
      // Its nodes stand for the value of a "/", which is in document order.
      if ((analysis->getProperties() & StaticAnalysis::PROP_DOCUMENT_ORDER) == 0) {
        const bool unordered = context->getNodeSetOrdering() == StaticContext::NODES_UNORDERED;
        XQDocumentOrder* order = new (mm) XQDocumentOrder(step, unordered, mm);
        order->setLocationInfo(step);
        step = order->staticTypingImpl(context);
        analysis = &step->getStaticAnalysis();
      }
    }
    const XQNav* nested = astCastIf<XQNav>(step);
    if (nested != nullptr && !kept.empty() && !joinable(nested->steps_)) nested = nullptr;
    if (kept.empty())
      staticAnalysis_.add(*analysis);
    else
      staticAnalysis_.addExceptContextFlags(*analysis);

    // The type of the path up to here: this step's kinds, the cardinalities multiplied.
    StaticType next = analysis->getStaticType();
    if (!kept.empty()) next.multiply(sofar.getMin(), sofar.getMax());
    sofar = next;

    if (nested != nullptr)
      kept.insert(kept.end(), nested->steps_.begin(), nested->steps_.end());
    else
      kept.push_back(StepInfo(step));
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
  unsigned int properties = allProperties;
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
  unsigned int properties = combineProperties(allProperties, producer->getStaticAnalysis().getProperties());
  for (std::size_t i = 1; i < steps_.size(); ++i) {
    if (producer->getStaticAnalysis().getStaticType().containsType(notNodes))
      running = new IntermediateStepCheckResult(producer, running);
    producer = steps_[i].step;
    // The first step's items are the context items as they come; later ones are the value of a "/".
    if (i > 1 && !has(properties, StaticAnalysis::PROP_DOCUMENT_ORDER) &&
        seesRepeatsOrOrder(producer->getStaticAnalysis()))
      running = XQDocumentOrder::sorted(producer, running);
    properties = combineProperties(properties, producer->getStaticAnalysis().getProperties());
    running = producer->iterateResult(running, context);
  }
  const StaticType& last = producer->getStaticAnalysis().getStaticType();
  if (last.containsType(StaticType::NODE_TYPE) && last.containsType(notNodes))
    running = new LastStepCheckResult(producer, running);
  return running;
}
