// The context item expression.
#include <vantor/ast/XQContextItem.hpp>

#include <vantor/ast/StaticType.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/Item.hpp>

namespace {

// Returns the current context item, or raises XPDY0002 when there is none. Typing takes the item's
// type from the static context, and evaluation reads the item from the dynamic one. The static
// helpers result and item do the same for callers such as XQCopy that need no evaluation of a
// node.
const XMLCh undefinedContextItem[] =
    u"It is an error for the context item to be undefined when using it [err:XPDY0002]";

// The one place that tests for a missing item, so its callers never receive null.
Item::Ptr contextItem(DynamicContext* context, const XMLCh* operation, const LocationInfo* location) {
  Item::Ptr item = context->getContextItem();
  if (item.isNull()) VANTOR_RAISE(DynamicErrorException, operation, undefinedContextItem, location);
  return item;
}

}  // namespace

XQContextItem::XQContextItem(XPath2MemoryManager* mm) : ASTNodeImpl(CONTEXT_ITEM, mm) {}

XQContextItem::~XQContextItem() = default;

ASTNode* XQContextItem::staticResolution(StaticContext*) {
  return this;
}

ASTNode* XQContextItem::staticTypingImpl(StaticContext* context) {
  // Without a context the type cannot be known, so the earlier analysis is left as it was.
  if (context == nullptr) return this;
  staticAnalysis_.clear();
  const StaticType& type = context->getContextItemType();
  // No type flags means that no context item can exist, so the error is raised at typing, before
  // any evaluation.
  if (type.getFlags() == 0)
    VANTOR_RAISE(DynamicErrorException, u"XQContextItem::staticTyping", undefinedContextItem, this);
  // These hold trivially, because the result is a single item.
  staticAnalysis_.setProperties(StaticAnalysis::PROP_DOCUMENT_ORDER | StaticAnalysis::PROP_PEER |
                                StaticAnalysis::PROP_SUBTREE | StaticAnalysis::PROP_GROUPED |
                                StaticAnalysis::PROP_SAME_DOCUMENT | StaticAnalysis::PROP_ONE_NODE |
                                StaticAnalysis::PROP_SELF);
  staticAnalysis_.getStaticType() = type;
  // Applied to this node's copy of the type: the expression gives exactly one item, whatever count
  // the context's type carries.
  staticAnalysis_.getStaticType().setCardinality(1, 1);
  staticAnalysis_.contextItemUsed(true);
  return this;
}

Result XQContextItem::createResult(DynamicContext* context, int) const {
  return Result(contextItem(context, u"XQContextItem::ContextItemResult::createResult", this));
}

Result XQContextItem::result(DynamicContext* context, const LocationInfo* location) {
  return Result(item(context, location));
}

Item::Ptr XQContextItem::item(DynamicContext* context, const LocationInfo* location) {
  return contextItem(context, u"XQContextItem::result", location);
}
