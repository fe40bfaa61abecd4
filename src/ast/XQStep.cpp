// Axis steps and their result: the node store's axis from each context node.
#include <vantor/ast/XQStep.hpp>

#include <vantor/ast/StaticType.hpp>
#include <vantor/ast/XQContextItem.hpp>
#include <vantor/axis/NodeTest.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/runtime/ResultImpl.hpp>

namespace {

/// The axis of each context item, one after the other.
class StepResult : public ResultImpl {
public:
  // axis_ starts as a default Result, which next relies on to give null, so the first call goes
  // straight on to fetch a context item.
  StepResult(const LocationInfo* location, const Result& contextItems, const XQStep* step)
    : ResultImpl(location), contextItems_(contextItems), step_(step) {}

  // Works lazily: it drains the axis of the current context item, then takes the next one. With
  // context items a and b, whose axes hold a1, a2 and b1, the calls give a1, a2, b1 and then null.
  // Nothing is sorted or deduplicated here, so overlapping axes repeat their nodes.
  Item::Ptr next(DynamicContext* context) override {
    for (;;) {
      Item::Ptr item = axis_->next(context);
      if (item.notNull()) return item;
      // Tested once for each context item taken, so a long run of context items with empty axes
      // can still be interrupted.
      context->testInterrupt();
      const Item::Ptr contextItem = contextItems_->next(context);
      // The end of the context items is the end of the result. Dropping both results frees what
      // they hold, and the null item itself serves as the end marker.
      if (contextItem.isNull()) {
        axis_ = Result();
        contextItems_ = Result();
        return contextItem;
      }
      // Must come before the cast below, which does no check of its own.
      if (!contextItem->isNode())
        VANTOR_RAISE(TypeErrorException, u"StepResult::next",
                     u"An attempt was made to perform an axis step when the Context Item was not a node "
                     u"[err:XPTY0020]",
                     this);
      // The axis is just stored here; the loop goes back to read it. An empty axis therefore leads
      // on to the next context item instead of ending the result.
      axis_ = static_cast<const Node*>(contextItem.get())
                  ->getAxisResult(step_->getAxis(), step_->getNodeTest(), context, this);
    }
  }

private:
  Result contextItems_;
  // Not owned: the step must outlive this result, which asks it for the axis and the node test at
  // each context item.
  const XQStep* step_;
  Result axis_;
};

}  // namespace

XQStep::XQStep(Axis axis, NodeTest* test, XPath2MemoryManager* mm)
  : ASTNodeImpl(STEP, mm), nodeTest_(test), axis_(axis) {}

XQStep::~XQStep() = default;

bool XQStep::isForwardAxis(Axis axis) {
  // There is no default label, so a value outside the enumerators listed falls through to the
  // unreachable marker instead of getting a direction.
  switch (axis) {
    case ATTRIBUTE:
    case CHILD:
    case DESCENDANT:
    case DESCENDANT_OR_SELF:
    case FOLLOWING:
    case FOLLOWING_SIBLING:
    case NAMESPACE:
    case SELF:
      return true;
    case ANCESTOR:
    case ANCESTOR_OR_SELF:
    case PARENT:
    case PRECEDING:
    case PRECEDING_SIBLING:
      return false;
  }
  VANTOR_UNREACHABLE(u"XQStep::isForwardAxis: an axis outside the list");
}

// Collects what the axis guarantees about its nodes. Descendants can contain one another, so they
// get PROP_SUBTREE without PROP_PEER, while children get both. ANCESTOR adds nothing in the switch
// and ends with just PROP_GROUPED and PROP_SAME_DOCUMENT.
unsigned int XQStep::getAxisProperties(Axis axis) {
  unsigned int properties = 0;
  switch (axis) {
    case ATTRIBUTE:
    case CHILD:
    case NAMESPACE:
      properties = StaticAnalysis::PROP_PEER | StaticAnalysis::PROP_SUBTREE;
      break;
    case DESCENDANT:
    case DESCENDANT_OR_SELF:
      properties = StaticAnalysis::PROP_SUBTREE;
      break;
    case FOLLOWING_SIBLING:
    case PRECEDING_SIBLING:
      properties = StaticAnalysis::PROP_PEER;
      break;
    case PARENT:
      properties = StaticAnalysis::PROP_ONE_NODE | StaticAnalysis::PROP_PEER;
      break;
    case SELF:
      properties = StaticAnalysis::PROP_SELF | StaticAnalysis::PROP_ONE_NODE | StaticAnalysis::PROP_SUBTREE |
                   StaticAnalysis::PROP_PEER;
      break;
    case ANCESTOR:
    case ANCESTOR_OR_SELF:
    case FOLLOWING:
    case PRECEDING:
      break;
  }
  properties |= StaticAnalysis::PROP_GROUPED | StaticAnalysis::PROP_SAME_DOCUMENT;
  // The parent axis counts as reverse but yields at most one node, so it is in order.
  if (isForwardAxis(axis) || axis == PARENT) properties |= StaticAnalysis::PROP_DOCUMENT_ORDER;
  return properties;
}

ASTNode* XQStep::staticResolution(StaticContext* context) {
  nodeTest_->staticResolution(context, this);
  return this;
}

ASTNode* XQStep::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clear();
  // Without a static context this check is skipped. With one, a context item type that contains no
  // item type means the context item is undefined.
  if (context != nullptr && !context->getContextItemType().containsType(StaticType::ITEM_TYPE))
    VANTOR_RAISE(DynamicErrorException, u"XQStep::staticTyping",
                 u"It is an error for the context item to be undefined when using it [err:XPDY0002]", this);
  staticAnalysis_.setProperties(getAxisProperties(axis_));
  staticAnalysis_.contextItemUsed(true);

  StaticType& type = staticAnalysis_.getStaticType();
  // Required by the node test's signature; the value it receives is not used here.
  bool exact = false;
  nodeTest_->getStaticType(type, context, exact, this);
  // An axis can be empty or yield many nodes, so the node test's type is widened to any number
  // before the kinds are narrowed.
  type.multiply(0, StaticType::UNLIMITED);
  // Keeps just the node kinds the axis can reach. For child::node() the document, attribute and
  // namespace kinds drop out, leaving element, text, processing instruction and comment.
  switch (axis_) {
    case ANCESTOR:
    case PARENT:
      type.typeNodeIntersect(StaticType(StaticType::ELEMENT_TYPE | StaticType::DOCUMENT_TYPE, 0,
                                        StaticType::UNLIMITED));
      break;
    case ATTRIBUTE:
      type.typeNodeIntersect(StaticType(StaticType::ATTRIBUTE_TYPE, 0, StaticType::UNLIMITED));
      break;
    case NAMESPACE:
      type.typeNodeIntersect(StaticType(StaticType::NAMESPACE_TYPE, 0, StaticType::UNLIMITED));
      break;
    case SELF:
      if (context != nullptr) type.typeNodeIntersect(context->getContextItemType());
      break;
    // The context node itself is included and may be of any kind, so nothing can be ruled out.
    case ANCESTOR_OR_SELF:
    case DESCENDANT_OR_SELF:
      break;
    case CHILD:
    case DESCENDANT:
    case FOLLOWING:
    case FOLLOWING_SIBLING:
    case PRECEDING:
    case PRECEDING_SIBLING:
      type.typeNodeIntersect(StaticType(StaticType::ELEMENT_TYPE | StaticType::TEXT_TYPE | StaticType::PI_TYPE |
                                            StaticType::COMMENT_TYPE,
                                        0, StaticType::UNLIMITED));
      break;
  }
  return this;
}

Result XQStep::createResult(DynamicContext* context, int) const {
  // A node as context item, the usual case, gives its axis straight away.
  const Item::Ptr item = context->getContextItem();
  if (item.notNull() && item->isNode())
    return static_cast<const Node*>(item.get())->getAxisResult(axis_, nodeTest_, context, this);
  // Reached for a missing or non-node context item. For a non-node, StepResult raises XPTY0020,
  // and it does so when the result is read, not here.
  return new StepResult(this, XQContextItem::result(context, this), this);
}

Result XQStep::iterateResult(const Result& contextItems, DynamicContext* context) const {
  (void)context;
  // No context item is read until the caller pulls from the result, so a non-node among them
  // raises its error at that point.
  return new StepResult(this, contextItems, this);
}
