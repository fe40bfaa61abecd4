// delete node(s): one DELETE per node of the target.
#include <vantor/update/UDelete.hpp>

#include "UpdateSupport.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/update/PendingUpdateList.hpp>

// Turns the nodes its target yields into DELETE primitives, leaving the tree untouched until the
// list is applied. Static resolution passes the target through a node type check, and
// createUpdateList relies on that when it converts items without testing them.
UDelete::UDelete(ASTNode* target, XPath2MemoryManager* mm) : ASTNodeImpl(UDELETE, mm), target_(target) {}

UDelete::~UDelete() = default;

ASTNode* UDelete::staticResolution(StaticContext* context) {
  target_ = UpdateSupport::checked(target_, SequenceType::ItemType::ANY_NODE_TEST, SequenceType::OCCURS_ANY,
                                   UpdateSupport::err_XUTY0007, this, getMemoryManager())
                ->staticResolution(context);
  return this;
}

ASTNode* UDelete::staticTypingImpl(StaticContext*) {
  UpdateSupport::typeUpdating(staticAnalysis_, u"UDelete::staticTyping", this, target_,
                              u"It is a static error for the target expression of a delete expression to be an "
                              u"updating expression [err:XUST0001]",
                              nullptr, nullptr);
  return this;
}

Result UDelete::createResult(DynamicContext*, int) const {
  // Ordinary evaluation yields nothing; the deletions are available only through createUpdateList.
  return Result();
}

PendingUpdateList UDelete::createUpdateList(DynamicContext* context) const {
  PendingUpdateList updates;
  Result targets = target_->createResult(context, 0);
  // An empty target gives an empty list, not an error. Repeated nodes are not merged here: a
  // target yielding a, b, a adds three primitives.
  for (Item::Ptr item = targets->next(context); item.notNull(); item = targets->next(context))
    updates.addUpdate(PendingUpdate(PendingUpdate::DELETE, UpdateSupport::asNode(item), this));
  return updates;
}
