// What the update expressions share: the checks wrapped around their
// operands, the updating rules of their typing and the reading of targets.
#pragma once

#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/schema/SequenceType.hpp>

#include <xercesc/util/XercesDefs.hpp>

class ASTNode;
class DynamicContext;
class LocationInfo;
class StaticAnalysis;
class StaticContext;
class XPath2MemoryManager;

namespace UpdateSupport {

/// The codes of the operand checks; the checks keep them by address.
extern const XMLCh err_XUTY0005[];
extern const XMLCh err_XUTY0006[];
extern const XMLCh err_XUTY0007[];
extern const XMLCh err_XUTY0008[];
extern const XMLCh err_XUTY0012[];
extern const XMLCh err_XUTY0013[];
extern const XMLCh err_XUDY0027[];

/// `expr` behind a check of its value against `test` with `occurrence`,
/// raising `code`; the check and its type are located at `at`.
ASTNode* checked(ASTNode* expr, SequenceType::ItemType::ItemTestType test, SequenceType::OccurrenceIndicator occurrence,
                 const XMLCh* code, const LocationInfo* at, XPath2MemoryManager* mm);
/// A target that must be one node: not empty (XUDY0027), then exactly one
/// node (`code`); returned resolved.
ASTNode* resolveSingleTarget(ASTNode* target, const XMLCh* code, const LocationInfo* at, StaticContext* context,
                             XPath2MemoryManager* mm);
/// Adds `operand`'s analysis; an updating operand raises XUST0001 with
/// `reason`, naming `operation`.
void addOperand(StaticAnalysis& analysis, const ASTNode* operand, const XMLCh* operation, const XMLCh* reason,
                const LocationInfo* at);
/// The analysis of an update expression over `first` and `second` (which
/// may be null), each checked with `addOperand`: updating, the empty type.
void typeUpdating(StaticAnalysis& analysis, const XMLCh* operation, const LocationInfo* at, const ASTNode* first,
                  const XMLCh* firstReason, const ASTNode* second, const XMLCh* secondReason);
/// The XUST0001 reasons of replace and replace value of.
extern const XMLCh replaceTargetUpdating[];
extern const XMLCh replaceWithUpdating[];
/// The target node of replace and replace value of: XUTY0008 for a document.
Node::Ptr replaceTarget(const ASTNode* target, DynamicContext* context, const XMLCh* operation, const LocationInfo* at);
/// The one node a checked target yields (its first item).
Node::Ptr targetNode(const ASTNode* target, DynamicContext* context);
Node::Ptr asNode(const Item::Ptr& item);
bool isKind(const Node::Ptr& node, const XMLCh* kind);
/// XUDY0023: "Implied namespace binding for the `form` expression (...)
/// conflicts with those already existing on the " `ending`.
[[noreturn]] void raiseBindingConflict(const XMLCh* operation, const XMLCh* form, const ATQNameOrDerived::Ptr& name,
                                       const XMLCh* ending, const LocationInfo* at);

/// The endings of XUDY0023.
extern const XMLCh onTargetElement[];
extern const XMLCh onParentElement[];

}  // namespace UpdateSupport
