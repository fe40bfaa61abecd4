// The transform expression: fresh copies, the modify clause's updates
// applied to them alone, and the return clause read over the copies.
#include <vantor/update/UTransform.hpp>

#include "UpdateSupport.hpp"

#include <vantor/ast/XQCopyOf.hpp>
#include <vantor/context/AutoVariableStoreReset.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/UpdateFactory.hpp>
#include <vantor/context/impl/VarStoreImpl.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/ClosureResult.hpp>
#include <vantor/runtime/ResultBufferImpl.hpp>
#include <vantor/update/PendingUpdateList.hpp>
#include <vantor/utils/XPath2NSUtils.hpp>

#include <set>

// Evaluates a transform expression: it binds fresh copies to variables, collects the modify
// clause's updates, checks that each target lies in a copy, applies the list and returns the
// return clause over the changed copies. Static resolution wraps each binding's expression in the
// copy and in a check for exactly one node, which evaluation relies on. Typing merges the clauses'
// analyses and drops bindings whose variable is not read. The order in createResult matters:
// collecting comes before checking, checking before applying, and applying before the return
// clause is read.
CopyBinding::CopyBinding(XPath2MemoryManager* mm, const XMLCh* qname, ASTNode* expression)
  : qname_(mm->getPooledString(qname)), uri_(nullptr), name_(nullptr), src_(mm), expr_(expression) {}

CopyBinding::CopyBinding(XPath2MemoryManager* mm, const CopyBinding& other)
  : qname_(other.qname_), uri_(other.uri_), name_(other.name_), src_(other.src_, mm), expr_(other.expr_) {}

// VALIDATION_SKIP is only a starting value; staticResolution overwrites it with the revalidation
// mode of the static context.
UTransform::UTransform(VectorOfCopyBinding* bindings, ASTNode* modify, ASTNode* returnExpr, XPath2MemoryManager* mm)
  : UTransform(bindings, modify, returnExpr, DocumentCacheEnums::VALIDATION_SKIP, mm) {}

UTransform::UTransform(VectorOfCopyBinding* bindings, ASTNode* modify, ASTNode* returnExpr,
                       DocumentCacheEnums::ValidationMode mode, XPath2MemoryManager* mm)
  : ASTNodeImpl(UTRANSFORM, mm), bindings_(bindings), modify_(modify), return_(returnExpr), mode_(mode) {}

UTransform::~UTransform() = default;

// The vector is built in place in the manager's memory, and its elements come from the same
// manager through the allocator. It must therefore not be released with a plain delete.
VectorOfCopyBinding* UTransform::newBindings(XPath2MemoryManager* mm) {
  return new (mm->allocate(sizeof(VectorOfCopyBinding))) VectorOfCopyBinding(VantorAllocator<CopyBinding*>(mm));
}

ASTNode* UTransform::staticResolution(StaticContext* context) {
  XPath2MemoryManager* mm = getMemoryManager();
  if (bindings_ != nullptr) {
    for (CopyBinding* binding : *bindings_) {
      const XMLCh* prefix = XPath2NSUtils::getPrefix(binding->getQName(), mm);
      // An unprefixed variable keeps the null URI set by the CopyBinding constructor; no default
      // namespace is looked up for it.
      if (prefix != nullptr && *prefix != 0) binding->setURI(context->getUriBoundToPrefix(prefix, this));
      binding->setName(mm->getPooledString(XPath2NSUtils::getLocalName(binding->getQName())));
      // The copy keeps every in-scope namespace only under copy-namespaces
      // preserve; under no-preserve, those its names and attributes use.
      ASTNode* copy = new (mm) XQCopyOf(binding->getExpression(), context->getPreserveNamespaces(), mm);
      copy->setLocationInfo(this);
      // The copy comes first, so the check sees the copies.
      binding->setExpression(UpdateSupport::checked(copy, SequenceType::ItemType::ANY_NODE_TEST,
                                                    SequenceType::OCCURS_ONCE, UpdateSupport::err_XUTY0013, this, mm)
                                 ->staticResolution(context));
    }
  }
  modify_ = modify_->staticResolution(context);
  return_ = return_->staticResolution(context);
  mode_ = context->getRevalidationMode();
  return this;
}

ASTNode* UTransform::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clear();
  if (bindings_ != nullptr) {
    for (const CopyBinding* binding : *bindings_) {
      if (binding->getExpression()->getStaticAnalysis().isUpdating())
        VANTOR_RAISE(StaticErrorException, u"UTransform::staticTyping",
                     u"It is a static error for the copy expression of a transform expression to be an updating "
                     u"expression [err:XUST0001]",
                     this);
    }
  }
  const StaticAnalysis& modify = modify_->getStaticAnalysis();
  staticAnalysis_.add(modify);
  // The modify clause's updates are consumed inside createResult, so to the surrounding expression
  // a transform is an ordinary, non-updating one. This has to follow the add above, which brings
  // in the analysis of an updating clause.
  staticAnalysis_.updating(false);
  // Its updates go through the store's factory, which compile time must not call.
  staticAnalysis_.forceNoFolding(true);
  // A clause that is merely possibly updating passes; createResult copes with an update list that
  // turns out empty.
  if (!modify.isUpdating() && !modify.isPossiblyUpdating())
    VANTOR_RAISE(StaticErrorException, u"UTransform::staticTyping",
                 u"The modify expression is not an updating expression [err:XUST0002]", this);
  const StaticAnalysis& result = return_->getStaticAnalysis();
  // The value of a transform is the value of its return clause, so type and properties come from
  // there and not from the modify clause.
  staticAnalysis_.getStaticType() = result.getStaticType();
  staticAnalysis_.setProperties(result.getProperties());
  staticAnalysis_.add(result);
  if (result.isUpdating())
    VANTOR_RAISE(StaticErrorException, u"UTransform::staticTyping",
                 u"It is a static error for the return expression of a transform expression to be an updating "
                 u"expression [err:XUST0001]",
                 this);
  if (bindings_ == nullptr) return this;
  // From the last binding back, so a later binding's use of an earlier
  // variable is seen when the earlier one is reached.
  for (auto it = bindings_->rbegin(); it != bindings_->rend(); ++it) {
    CopyBinding* binding = *it;
    // Clearing the name marks a binding whose variable nothing reads. For copy $a := x, $b := $a
    // with only $b read, $b is removed first, its expression then brings in $a, and $a is kept in
    // turn.
    if (!staticAnalysis_.removeVariable(binding->getURI(), binding->getName())) binding->setQName(nullptr);
    staticAnalysis_.add(binding->getExpression()->getStaticAnalysis());
  }
  // Without a context there is no manager to build a new vector with. The marked bindings then
  // stay in the list, which is why createResult also skips null names.
  if (context == nullptr) return this;
  XPath2MemoryManager* mm = context->getMemoryManager();
  VectorOfCopyBinding* kept = newBindings(mm);
  for (const CopyBinding* binding : *bindings_) {
    if (binding->getQName() == nullptr) continue;
    // The new binding shares the name strings and the expression with the old one; only the
    // binding object is new.
    CopyBinding* copy = new (mm) CopyBinding(mm, *binding);
    copy->setLocationInfo(binding);
    kept->push_back(copy);
  }
  bindings_ = kept;
  return this;
}

namespace {

// Orders nodes by uniqueLessThan rather than by the pointer's address, so membership in the set
// means being the same node, not merely having equal content.
struct NodeIdentityLess {
  const DynamicContext* context;
  bool operator()(const Node::Ptr& a, const Node::Ptr& b) const { return a->uniqueLessThan(b, context); }
};

// Climbs from the target through its parents until it meets a copied node. With a copied element
// e, an attribute of its child c is found through attribute, c, e. The target itself counts, so
// updating the copied node is allowed; a node whose ancestors run out first is outside.
bool insideCopies(const Node::Ptr& target, const std::set<Node::Ptr, NodeIdentityLess>& copies,
                  const DynamicContext* context) {
  for (Node::Ptr node = target; node.notNull(); node = node->dmParent(context))
    if (copies.count(node) != 0) return true;
  return false;
}

}  // namespace

Result UTransform::createResult(DynamicContext* context, int) const {
  context->testInterrupt();
  // The new scope is given the current store, and inScope makes it the context's store. inScope is
  // declared second so that it is destroyed first, while scope still exists, also when an error is
  // raised.
  VarStoreImpl scope(context->getMemoryManager(), context->getVariableStore());
  const AutoVariableStoreReset inScope(context, &scope);
  std::set<Node::Ptr, NodeIdentityLess> copies{NodeIdentityLess{context}};
  if (bindings_ != nullptr) {
    for (const CopyBinding* binding : *bindings_) {
      if (binding->getQName() == nullptr) continue;
      // The value is stored as a sequence because it is used twice, for the set and for the
      // variable. Evaluating the expression again would make another copy, and updates to the
      // variable's node would then fail the check against the set.
      const Sequence value = binding->getExpression()->createResult(context, 0)->toSequence(context);
      for (const Item::Ptr& item : value) copies.insert(UpdateSupport::asNode(item));
      // The variable is set before the next binding is evaluated, so a later copy expression can
      // use an earlier copy.
      scope.setVar(binding->getURI(), binding->getName(), Result(value), ResultBufferImpl::UNLIMITED_COUNT);
    }
  }
  // The complete list is gathered before anything is applied, so the modify clause reads the
  // copies in their unchanged state.
  const PendingUpdateList updates = modify_->createUpdateList(context);
  for (const PendingUpdate& update : updates) {
    // Every target is checked before the factory is called, so a single stray target stops the
    // transform with no update applied. The error is located at the offending update and not at
    // the transform.
    if (!insideCopies(update.getTarget(), copies, context))
      VANTOR_RAISE(StaticErrorException, u"UTransform::createResult",
                   u"The target node of an update expression in the transform expression is not a node from the copy "
                   u"clauses [err:XUDY0014]",
                   &update);
  }
  // createUpdateFactory hands over ownership; AutoDelete releases the factory on return and on an
  // error.
  AutoDelete<UpdateFactory> factory(context->createUpdateFactory());
  if (factory.get() == nullptr)
    VANTOR_RAISE(DynamicErrorException, u"UTransform::createResult",
                 u"The configuration supplies no update factory [err:VANTOR]", this);
  // This must come before the closure is returned, since the return clause has to see the updated
  // copies.
  factory->applyUpdates(updates, context, mode_);
  // The closure keeps the values of the copy variables the return clause
  // reads, so reading it after this scope has gone still sees the copies.
  return ClosureResult::create(return_, context);
}
