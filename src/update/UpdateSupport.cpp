// The shared operand checks, typing rules and target reading of the update expressions.
#include "UpdateSupport.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/ast/XQTreatAs.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

// Holds what the update expressions have in common. At compile time it wraps operands in value
// checks and merges their analyses while refusing updating operands; at run time it reads the
// target node, compares node kinds and words the namespace conflict error. The two halves depend
// on each other: the run-time readers cast and dereference without tests, counting on the wrapped
// checks to have let exactly one node through. No state is kept between calls.
XERCES_CPP_NAMESPACE_USE

namespace UpdateSupport {

const XMLCh err_XUTY0005[] = u"err:XUTY0005";
const XMLCh err_XUTY0006[] = u"err:XUTY0006";
const XMLCh err_XUTY0007[] = u"err:XUTY0007";
const XMLCh err_XUTY0008[] = u"err:XUTY0008";
const XMLCh err_XUTY0012[] = u"err:XUTY0012";
const XMLCh err_XUTY0013[] = u"err:XUTY0013";
const XMLCh err_XUDY0027[] = u"err:XUDY0027";

const XMLCh onTargetElement[] = u"target element";
const XMLCh onParentElement[] = u"parent element of the target attribute";

// The check comes back unresolved. The caller must resolve it and keep the result in place of its
// operand, or the check does not take part in evaluation.
ASTNode* checked(ASTNode* expr, SequenceType::ItemType::ItemTestType test, SequenceType::OccurrenceIndicator occurrence,
                 const XMLCh* code, const LocationInfo* at, XPath2MemoryManager* mm) {
  SequenceType* type = new (mm) SequenceType(new (mm) SequenceType::ItemType(test), occurrence);
  type->setLocationInfo(at);
  ASTNode* check = new (mm) XQTreatAs(expr, type, mm, code);
  check->setLocationInfo(at);
  return check;
}

ASTNode* resolveSingleTarget(ASTNode* target, const XMLCh* code, const LocationInfo* at, StaticContext* context,
                             XPath2MemoryManager* mm) {
  // The inner check sees the value first, so an empty target is reported as XUDY0027. What reaches
  // the outer check has at least one item, which leaves two nodes, or an atomic value such as 5,
  // to be reported with code. Only the outer check is resolved here, with the inner one as its
  // operand.
  ASTNode* notEmpty =
      checked(target, SequenceType::ItemType::ANY_ITEM_TEST, SequenceType::OCCURS_ONE_OR_MORE, err_XUDY0027, at, mm);
  return checked(notEmpty, SequenceType::ItemType::ANY_NODE_TEST, SequenceType::OCCURS_ONCE, code, at, mm)
      ->staticResolution(context);
}

void addOperand(StaticAnalysis& analysis, const ASTNode* operand, const XMLCh* operation, const XMLCh* reason,
                const LocationInfo* at) {
  analysis.add(operand->getStaticAnalysis());
  if (operand->getStaticAnalysis().isUpdating()) VANTOR_RAISE(StaticErrorException, operation, reason, at);
}

void typeUpdating(StaticAnalysis& analysis, const XMLCh* operation, const LocationInfo* at, const ASTNode* first,
                  const XMLCh* firstReason, const ASTNode* second, const XMLCh* secondReason) {
  // Starts from a clean analysis, so typing the same expression again does not add to the earlier
  // result.
  analysis.clear();
  addOperand(analysis, first, operation, firstReason, at);
  if (second != nullptr) addOperand(analysis, second, operation, secondReason, at);
  analysis.updating(true);
}

const XMLCh replaceTargetUpdating[] =
    u"It is a static error for the target expression of a replace expression to be an updating expression "
    u"[err:XUST0001]";
const XMLCh replaceWithUpdating[] =
    u"It is a static error for the with expression of a replace expression to be an updating expression "
    u"[err:XUST0001]";

Node::Ptr replaceTarget(const ASTNode* target, DynamicContext* context, const XMLCh* operation,
                        const LocationInfo* at) {
  const Node::Ptr node = targetNode(target, context);
  // The check built by resolveSingleTarget admits a node of any kind, documents included, so they
  // have to be turned away at run time.
  if (isKind(node, Node::document_string))
    VANTOR_RAISE(XPath2TypeMatchException, operation,
                 u"The target expression of a replace expression does not return a single node that is not a "
                 u"document node [err:XUTY0008]",
                 at);
  return node;
}

// The cast is unchecked, so the caller must know that the item is a node. A null item gives a null
// node pointer.
Node::Ptr asNode(const Item::Ptr& item) {
  return Node::Ptr(static_cast<const Node*>(item.get()));
}

Node::Ptr targetNode(const ASTNode* target, DynamicContext* context) {
  // Only the first item is read. An empty result would give a null pointer, which isKind would
  // dereference, so the target must already carry the checks of resolveSingleTarget.
  Result result = target->createResult(context, 0);
  return asNode(result->next(context));
}

bool isKind(const Node::Ptr& node, const XMLCh* kind) {
  // Compares addresses, not characters. kind must be one of Node's own kind constants; a separate
  // literal with the same text need not match.
  return node->dmNodeKind() == kind;
}

void raiseBindingConflict(const XMLCh* operation, const XMLCh* form, const ATQNameOrDerived::Ptr& name,
                          const XMLCh* ending, const LocationInfo* at) {
  // With form rename, prefix p and URI urn:a this reads: Implied namespace binding for the rename
  // expression ("p" -> "urn:a") conflicts with those already existing on the target element. A
  // null prefix or URI is shown as empty quotes.
  XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
  reason.set(u"Implied namespace binding for the ");
  reason.append(form);
  reason.append(u" expression (\"");
  if (name->getPrefix() != nullptr) reason.append(name->getPrefix());
  reason.append(u"\" -> \"");
  if (name->getURI() != nullptr) reason.append(name->getURI());
  reason.append(u"\") conflicts with those already existing on the ");
  reason.append(ending);
  reason.append(u" [err:XUDY0023]");
  VANTOR_RAISE(DynamicErrorException, operation, reason.getRawBuffer(), at);
}

}  // namespace UpdateSupport
