// Default node operations: evaluation once per context item, boolean and
// event forms of a result, release and substitution.
#include <vantor/ast/ASTNodeImpl.hpp>

#include <vantor/context/AutoContextInfoReset.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/InterruptCounter.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/optimizer/ASTCopier.hpp>
#include <vantor/optimizer/ASTReleaser.hpp>
#include <vantor/optimizer/StaticTyper.hpp>
#include <vantor/runtime/ClosureResult.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/update/PendingUpdateList.hpp>

#include <cstddef>

namespace {

/// The node's result for one context item after another. Context items are
/// read from `source_`, or, when the node needs the context size, from the
/// whole of them materialised up front.
class IterateResult : public ResultImpl {
public:
  // The base class gets the node as its location. Only a node that uses the context size pays for
  // reading every context item up front; otherwise items are pulled one at a time and size_ stays
  // 0.
  IterateResult(const ASTNode* node, const Result& contextItems, DynamicContext* context)
    : ResultImpl(node), node_(node), source_(contextItems), items_(context->getMemoryManager()) {
    if (!node->getStaticAnalysis().isContextSizeUsed()) return;
    items_ = source_->toSequence(context);
    materialised_ = true;
    size_ = items_.getLength();
  }

  // Drains the current context item's result before moving to the next one. On the first call
  // inner_ is still an empty result, so the loop goes straight on to fetch the first context item.
  // A context item whose result is empty just causes another turn of the loop.
  Item::Ptr next(DynamicContext* context) override {
    AutoContextInfoReset focus(context);
    for (;;) {
      Item::Ptr item = inner_->next(context);
      if (item.notNull()) return item;
      inner_ = Result();
      // Many context items in a row may yield nothing, so the interrupt is tested here rather than
      // only when an item is returned.
      context->testInterrupt();
      const Item::Ptr contextItem = nextContextItem(context);
      if (contextItem.isNull()) return contextItem;
      // Counted after the fetch, so positions start at 1 for the first context item.
      ++position_;
      context->setContextItem(contextItem);
      context->setContextPosition(position_);
      context->setContextSize(size_);
      inner_ = node_->createResult(context, 0);
    }
  }

private:
  Item::Ptr nextContextItem(DynamicContext* context) {
    // The lazy source is dropped once it ends, so a later call finds an empty result and answers
    // null again.
    if (!materialised_) {
      Item::Ptr item = source_->next(context);
      if (item.isNull()) source_ = Result();
      return item;
    }
    // position_ counts the items already taken, which makes it the zero-based index of the next
    // one: with three items and two taken, item(2) is the third, and at 3 the answer is null.
    return position_ < size_ ? items_.item(position_) : Item::Ptr();
  }

  const ASTNode* node_;
  Result source_;
  Sequence items_;
  bool materialised_ = false;
  std::size_t position_ = 0;
  std::size_t size_ = 0;
  Result inner_;
};

}  // namespace

ASTNodeImpl::ASTNodeImpl(whichType type, XPath2MemoryManager* mm) : staticAnalysis_(mm), type_(type), memMgr_(mm) {}

ASTNodeImpl::~ASTNodeImpl() = default;

void ASTNodeImpl::release() {
  ASTReleaser releaser;
  if (releaser.release(this) == nullptr) return;
  // A kind the releaser cannot walk: the node goes, its children stay in the arena.
  staticAnalysis_.release();
  // Copied to a local because the member is gone once the destructor has run.
  XPath2MemoryManager* mm = memMgr_;
  // Destroying gives back the storage a node holds by value (its member
  // lists); its children are not touched.
  this->~ASTNodeImpl();
  mm->deallocate(this);
}

ASTNode* ASTNodeImpl::copy(DynamicContext* context) const {
  ASTCopier copier;
  return copier.copy(this, context);
}

// False claims nothing: a node kind that can prove a subset relation has to say so itself.
bool ASTNodeImpl::isSubsetOf(const ASTNode*) const {
  return false;
}

bool ASTNodeImpl::isEqualTo(const ASTNode*) const {
  return false;
}

// A typer passed in is used as it is; without one, a temporary typer serves this call alone.
ASTNode* ASTNodeImpl::staticTyping(StaticContext* context, StaticTyper* typer) {
  if (typer != nullptr) return typer->run(this, context);
  StaticTyper temporary;
  return temporary.run(this, context);
}

bool ASTNodeImpl::isConstant() const {
  return !staticAnalysis_.isUsed();
}

bool ASTNodeImpl::isDateOrTimeAndHasNoTimezone(StaticContext*) const {
  return staticAnalysis_.getStaticType().containsType(StaticType::TIMEZONE_TYPE);
}

Result ASTNodeImpl::iterateResult(const Result& contextItems, DynamicContext* context) const {
  return ClosureResult::create(staticAnalysis_, context, new IterateResult(this, contextItems, context));
}

// Reads only the first item. An empty result becomes BoolResult::Null rather than false, and the
// item's type is checked before the downcast to a boolean.
BoolResult ASTNodeImpl::boolResult(DynamicContext* context) const {
  Result result = createResult(context, 0);
  const Item::Ptr item = result->next(context);
  if (item.isNull()) return BoolResult::Null;
  if (!item->isAtomicValue() ||
      static_cast<const AnyAtomicType*>(item.get())->getPrimitiveTypeIndex() != AnyAtomicType::AOT_BOOLEAN)
    vantorRaiseInternal(u"ASTNodeImpl::boolResult of a value that is not an xs:boolean", __FILE__, __LINE__);
  return BoolResult(static_cast<const ATBooleanOrDerived*>(item.get())->isTrue());
}

// Sends the items to the handler one by one without collecting them. The returned generator is
// empty because all events have already been sent.
EventGenerator::Ptr ASTNodeImpl::generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                                bool preserveType) const {
  Result result = createResult(context, 0);
  InterruptCounter interrupt(context);
  while (const Item::Ptr item = result->next(context)) {
    item->generateEvents(events, context, preserveNS, preserveType);
    interrupt.step();
  }
  return EventGenerator::Ptr();
}

PendingUpdateList ASTNodeImpl::createUpdateList(DynamicContext*) const {
  return PendingUpdateList();
}

// Replaces whatever this node's analysis held with the operand's, so it must run before the caller
// adds anything of its own. The reference returned lets the caller adjust the type in place.
StaticType& ASTNodeImpl::typeAsOperand(const ASTNode* operand) {
  staticAnalysis_.clear();
  staticAnalysis_.add(operand->getStaticAnalysis());
  staticAnalysis_.getStaticType() = operand->getStaticAnalysis().getStaticType();
  return staticAnalysis_.getStaticType();
}

// The child is detached before release, which would otherwise take it along with this node.
// `child` may be a member of this node, so the pointer is kept in a local; after the call the node
// must not be used.
ASTNode* ASTNodeImpl::substitute(ASTNode*& child) {
  ASTNode* taken = child;
  child = nullptr;
  release();
  return taken;
}
