// replace node: a node by other nodes, or an attribute by attributes.
#include <vantor/update/UReplace.hpp>

#include "UpdateSupport.hpp"

#include <vantor/ast/XQContentSequence.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/update/PendingUpdateList.hpp>
#include <vantor/update/UInsertAsLast.hpp>

namespace {

// Evaluates a replace node expression into one pending update that carries the target and the
// whole replacement sequence. The target is read first and must have a parent; then the
// replacement items are pulled one by one and checked against the kind of the target. The first
// unsuitable item raises, so a list is returned only when the entire sequence has passed. The tree
// itself is left as it is.
const XMLCh operation[] = u"UReplace::createUpdateList";

}  // namespace

UReplace::UReplace(ASTNode* target, ASTNode* replacement, XPath2MemoryManager* mm)
  : ASTNodeImpl(UREPLACE, mm), target_(target), expr_(replacement) {}

UReplace::~UReplace() = default;

ASTNode* UReplace::staticResolution(StaticContext* context) {
  XPath2MemoryManager* mm = getMemoryManager();
  target_ = UpdateSupport::resolveSingleTarget(target_, UpdateSupport::err_XUTY0008, this, context, mm);
  ASTNode* content = new (mm) XQContentSequence(expr_, mm);
  content->setLocationInfo(this);
  expr_ = content->staticResolution(context);
  return this;
}

ASTNode* UReplace::staticTypingImpl(StaticContext*) {
  UpdateSupport::typeUpdating(staticAnalysis_, u"UReplace::staticTyping", this, target_,
                              UpdateSupport::replaceTargetUpdating, expr_, UpdateSupport::replaceWithUpdating);
  return this;
}

Result UReplace::createResult(DynamicContext*, int) const {
  return Result();
}

PendingUpdateList UReplace::createUpdateList(DynamicContext* context) const {
  using namespace UpdateSupport;
  const Node::Ptr node = replaceTarget(target_, context, operation, this);
  // The parent serves twice: its absence is an error, and new attributes have their names checked
  // against its namespace bindings below.
  const Node::Ptr parent = node->dmParent(context);
  if (parent.isNull())
    VANTOR_RAISE(XPath2TypeMatchException, operation,
                 u"The target node of a replace expression does not have a parent [err:XUDY0009]", this);

  // Namespace nodes are grouped with attributes, so such a target also accepts only attributes and
  // also ends as REPLACE_ATTRIBUTE.
  const bool attributeTarget = isKind(node, Node::attribute_string) || isKind(node, Node::namespace_string);
  Sequence replacement(context->getMemoryManager());
  Result items = expr_->createResult(context, 0);
  for (Item::Ptr item = items->next(context); item.notNull(); item = items->next(context)) {
    // isNode has to come first, because asNode casts without a test and an atomic item must not
    // reach isKind.
    const bool attribute = item->isNode() && isKind(asNode(item), Node::attribute_string);
    if (!attributeTarget && attribute)
      VANTOR_RAISE(XPath2TypeMatchException, operation,
                   u"The with expression of a replace expression must not contain attributes when not replacing an "
                   u"attribute [err:XUTY0010]",
                   this);
    if (attributeTarget && !attribute)
      VANTOR_RAISE(XPath2TypeMatchException, operation,
                   u"The with expression of a replace expression must only contain attributes when replacing an "
                   u"attribute [err:XUTY0011]",
                   this);
    if (attribute) {
      const ATQNameOrDerived::Ptr name = asNode(item)->dmNodeName(context);
      // The attribute will sit on the target's parent, so its prefix must agree with the bindings
      // there.
      if (!UInsertAsLast::checkNamespaceBinding(name, parent, context, this))
        raiseBindingConflict(operation, u"replace", name, onParentElement, this);
    }
    // Items keep their order. If none arrive, the loop body never runs and the update is still
    // made, with an empty sequence.
    replacement.addItem(item);
  }
  PendingUpdateList updates;
  updates.addUpdate(PendingUpdate(attributeTarget ? PendingUpdate::REPLACE_ATTRIBUTE : PendingUpdate::REPLACE_NODE,
                                  node, replacement, this));
  return updates;
}
