// The insert expressions: the target is tested, then the source is split
// into the attributes and the other nodes it inserts.
#include <vantor/update/UInsertExpression.hpp>

#include "UpdateSupport.hpp"

#include <vantor/ast/XQContentSequence.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/update/PendingUpdateList.hpp>
#include <vantor/update/UInsertAsLast.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

// Builds the pending updates for the insert forms, steered by the Form record that each derived
// constructor passes in. Static resolution wraps the source as content and selects the target's
// type error; evaluation checks the target, sorts the source items into two sequences and emits at
// most one primitive for each. The tree is not changed here: the list goes back to the caller.
XERCES_CPP_NAMESPACE_USE

namespace {

/// `start`, the form word, then `end`.
template <class Kind>
[[noreturn]] void raiseWithForm(const UInsertExpression::Form& form, const XMLCh* start, const XMLCh* end,
                                const LocationInfo* at) {
  // With the form word "after", the pieces join into "The target node of an insert after
  // expression must be ...". The 127 is only a starting capacity, as the buffer grows on demand.
  XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
  reason.set(start);
  reason.append(form.word);
  reason.append(end);
  VANTOR_RAISE(Kind, form.operation, reason.getRawBuffer(), at);
}

}  // namespace

UInsertExpression::UInsertExpression(whichType kind, const Form& form, ASTNode* source, ASTNode* target,
                                     XPath2MemoryManager* mm)
  : ASTNodeImpl(kind, mm), form_(form), source_(source), target_(target) {}

UInsertExpression::~UInsertExpression() = default;

ASTNode* UInsertExpression::staticResolution(StaticContext* context) {
  XPath2MemoryManager* mm = getMemoryManager();
  // The source is wrapped while still unresolved and is then resolved through the wrapper. Another
  // call would wrap the result again, so resolution should run once per node.
  ASTNode* content = new (mm) XQContentSequence(source_, mm);
  content->setLocationInfo(this);
  source_ = content->staticResolution(context);
  target_ = UpdateSupport::resolveSingleTarget(
      target_, form_.sibling ? UpdateSupport::err_XUTY0006 : UpdateSupport::err_XUTY0005, this, context, mm);
  return this;
}

ASTNode* UInsertExpression::staticTypingImpl(StaticContext*) {
  UpdateSupport::typeUpdating(staticAnalysis_, form_.typingOperation, this, source_,
                              u"It is a static error for the source expression of an insert expression to be an "
                              u"updating expression [err:XUST0001]",
                              target_,
                              u"It is a static error for the target expression of an insert expression to be an "
                              u"updating expression [err:XUST0001]");
  return this;
}

Result UInsertExpression::createResult(DynamicContext*, int) const {
  return Result();
}

PendingUpdateList UInsertExpression::createUpdateList(DynamicContext* context) const {
  using namespace UpdateSupport;
  // The target is checked in full before the source is evaluated, so a bad target is reported even
  // when the source is empty.
  const Node::Ptr target = targetNode(target_, context);
  // The node whose bindings the attributes must agree with, and that receives them.
  Node::Ptr receiver = target;
  if (form_.sibling) {
    if (isKind(target, Node::document_string) || isKind(target, Node::attribute_string) ||
        isKind(target, Node::namespace_string))
      raiseWithForm<XPath2TypeMatchException>(
          form_, u"The target node of an insert ",
          u" expression must be a single element, text, comment, or processing instruction node [err:XUTY0006]", this);
    // Attributes cannot be siblings of the target, so they go to its parent. The parent is
    // required even when the source holds no attributes.
    receiver = target->dmParent(context);
    if (receiver.isNull())
      raiseWithForm<XPath2TypeMatchException>(form_, u"It is a dynamic error if the target expression of an insert ",
                                              u" expression does not have a parent [err:XUDY0029]", this);
  } else if (!isKind(target, Node::element_string) && !isKind(target, Node::document_string)) {
    raiseWithForm<XPath2TypeMatchException>(form_, u"It is a type error for the target expression of an insert ",
                                            u" expression not to be a single element or document [err:XUTY0005]", this);
  }

  XMLBuffer form(31, XMLPlatformUtils::fgMemoryManager);
  form.set(u"insert ");
  form.append(form_.word);
  Sequence attributes(context->getMemoryManager());
  Sequence others(context->getMemoryManager());
  Result items = source_->createResult(context, 0);
  for (Item::Ptr item = items->next(context); item.notNull(); item = items->next(context)) {
    // The isNode() test must come first, since asNode() is meant for nodes only. Items that are
    // not nodes join the others.
    if (!item->isNode() || !isKind(asNode(item), Node::attribute_string)) {
      others.addItem(item);
      continue;
    }
    // For a source of @a, <b/>, @c, the first goes to attributes and the second to others, and the
    // third then raises XUTY0004.
    if (!others.isEmpty())
      raiseWithForm<ASTException>(
          form_, u"Attribute nodes must occur before other nodes in the source expression for an insert ",
          u" expression [err:XUTY0004]", this);
    const ATQNameOrDerived::Ptr name = asNode(item)->dmNodeName(context);
    // A conflict needs the same prefix bound to a different URI on the receiver. With p bound to
    // u1 there, an attribute p:x in u2 is refused, while an unbound prefix or a name without a URI
    // passes.
    if (!UInsertAsLast::checkNamespaceBinding(name, receiver, context, this))
      raiseBindingConflict(form_.operation, form.getRawBuffer(), name, onParentElement, this);
    attributes.addItem(item);
  }

  PendingUpdateList updates;
  if (!attributes.isEmpty()) {
    // Reached only when there are attributes, so inserting a comment beside the root element still
    // works although the parent is a document.
    if (isKind(receiver, Node::document_string)) {
      if (form_.sibling)
        VANTOR_RAISE(XPath2TypeMatchException, form_.operation,
                     u"It is a type error if an insert expression specifies the insertion of an attribute node "
                     u"before or after a child of a document node [err:XUDY0030]",
                     this);
      VANTOR_RAISE(XPath2TypeMatchException, form_.operation,
                   u"It is a type error if an insert expression specifies the insertion of an attribute node into a "
                   u"document node [err:XUTY0022]",
                   this);
    }
    // For "insert after" with source @a, <b/> and a target t under p, the list becomes
    // INSERT_ATTRIBUTES on p with @a, followed by INSERT_AFTER on t with b.
    updates.addUpdate(PendingUpdate(PendingUpdate::INSERT_ATTRIBUTES, receiver, attributes, this));
  }
  // The target here is the original node, not the receiver. A source that yields nothing leaves
  // the list empty.
  if (!others.isEmpty()) updates.addUpdate(PendingUpdate(form_.content, target, others, this));
  return updates;
}
