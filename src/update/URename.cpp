// rename node: the target's kind and the new name's namespace are checked
// before one RENAME is made.
#include <vantor/update/URename.hpp>

#include "UpdateSupport.hpp"

#include <vantor/ast/XQNameExpression.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/update/PendingUpdateList.hpp>
#include <vantor/update/UInsertAsLast.hpp>

namespace {

// Turns a rename expression into a pending update list with a single RENAME; no node is changed
// here. Static resolution wraps the target and name operands in their checks, and typing turns
// away updating operands and targets whose static type has no renameable kind. createUpdateList
// then evaluates both operands and tests the new name against the namespace bindings around the
// target. It takes the first item of each operand without testing for an empty one, so it depends
// on staticResolution having run first.
const XMLCh wrongTarget[] =
    u"It is a type error for the target expression of a rename expression not to be a single element, attribute or "
    u"processing instruction [err:XUTY0012]";

const StaticType::StaticTypeFlags renameableKinds = static_cast<StaticType::StaticTypeFlags>(
    StaticType::ELEMENT_TYPE | StaticType::ATTRIBUTE_TYPE | StaticType::PI_TYPE);

}  // namespace

URename::URename(ASTNode* target, ASTNode* name, XPath2MemoryManager* mm)
  : ASTNodeImpl(URENAME, mm), target_(target), name_(name) {}

URename::~URename() = default;

ASTNode* URename::staticResolution(StaticContext* context) {
  XPath2MemoryManager* mm = getMemoryManager();
  target_ = UpdateSupport::resolveSingleTarget(target_, UpdateSupport::err_XUTY0012, this, context, mm);
  ASTNode* name = new (mm) XQNameExpression(name_, mm);
  name->setLocationInfo(this);
  name_ = name->staticResolution(context);
  return this;
}

ASTNode* URename::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  UpdateSupport::addOperand(staticAnalysis_, target_, u"URename::staticTyping",
                            u"It is a static error for the target expression of a rename expression to be an updating "
                            u"expression [err:XUST0001]",
                            this);
  // The static type may be wider than the value that arrives, so this test only catches hopeless
  // targets early; createUpdateList tests the kind of the actual node again.
  if (!target_->getStaticAnalysis().getStaticType().containsType(renameableKinds))
    VANTOR_RAISE(XPath2TypeMatchException, u"URename::staticTyping", wrongTarget, this);
  UpdateSupport::addOperand(staticAnalysis_, name_, u"URename::staticTyping",
                            u"It is a static error for the name expression of a rename expression to be an updating "
                            u"expression [err:XUST0001]",
                            this);
  // Marks the expression itself as updating, though neither operand may be. UTransform's typing
  // looks at this flag to accept a modify clause.
  staticAnalysis_.updating(true);
  return this;
}

// The value is empty because the whole effect of the expression is the list that createUpdateList
// returns.
Result URename::createResult(DynamicContext*, int) const {
  return Result();
}

PendingUpdateList URename::createUpdateList(DynamicContext* context) const {
  using namespace UpdateSupport;
  const Node::Ptr node = targetNode(target_, context);
  const bool element = isKind(node, Node::element_string);
  const bool attribute = isKind(node, Node::attribute_string);
  if (!element && !attribute && !isKind(node, Node::processing_instruction_string))
    VANTOR_RAISE(XPath2TypeMatchException, u"URename::createUpdateList", wrongTarget, this);

  Result names = name_->createResult(context, 0);
  const Item::Ptr nameItem = names->next(context);
  // The cast tests nothing; it holds because staticResolution put name_ behind an
  // XQNameExpression.
  const ATQNameOrDerived::Ptr name(static_cast<const ATQNameOrDerived*>(nameItem.get()));
  if (element) {
    if (!UInsertAsLast::checkNamespaceBinding(name, node, context, this))
      raiseBindingConflict(u"URename::createUpdateList", u"rename", name, onTargetElement, this);
  } else if (attribute) {
    // An attribute's prefix is bound on its parent element, so the parent is what the name is
    // checked against. A parentless attribute has no bindings to conflict with and skips the
    // check.
    const Node::Ptr parent = node->dmParent(context);
    if (parent.notNull() && !UInsertAsLast::checkNamespaceBinding(name, parent, context, this))
      raiseBindingConflict(u"URename::createUpdateList", u"rename", name, onParentElement, this);
  } else if (name->getPrefix() != nullptr && *name->getPrefix() != 0) {
    // A null prefix and an empty one both count as no prefix: a new name target passes, p:target
    // ends here.
    VANTOR_RAISE(XPath2TypeMatchException, u"URename::createUpdateList",
                 u"The target of a rename expression is a processing instruction node, and the new name expression "
                 u"returned a QName with a non-empty namespace prefix [err:XUDY0025]",
                 this);
  }
  PendingUpdateList updates;
  updates.addUpdate(PendingUpdate(PendingUpdate::RENAME, node, Sequence(nameItem), this));
  return updates;
}
