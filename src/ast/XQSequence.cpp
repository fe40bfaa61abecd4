// Sequences: typing with the updating rules and splicing, the lazy result
// that hands its last member over as a tail, and constant folding.
#include <vantor/ast/XQSequence.hpp>

#include <vantor/ast/XQLiteral.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/ClosureEventGenerator.hpp>
#include <vantor/runtime/ClosureResult.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/update/PendingUpdateList.hpp>

#include <cstddef>

namespace {

/// Pulls the members' results one after another. The last member's result
/// replaces this iterator in its owner, so a chain of nested sequences is
/// read at constant depth.
class XQSequenceResult : public ResultImpl {
public:
  explicit XQSequenceResult(const XQSequence* node) : ResultImpl(node), node_(node) {}

  // Returns items of the current member until it runs dry, then moves on. With three members, the
  // first two are read through current_ and the third is handed over in tail; a single member is
  // handed over on the first call.
  Item::Ptr nextOrTail(Result& tail, DynamicContext* context) override {
    const VectorOfASTNodes& members = node_->getChildren();
    for (;;) {
      Item::Ptr item = current_->next(context);
      if (item.notNull()) return item;
      // Relies on at least one member. With none this test would never hold and the index below
      // would run out of range; createResult returns early for that case.
      if (next_ + 1 == members.size()) {
        Result last = members.back()->createResult(context, 0);
        // Deletes this iterator: only locals from here on.
        tail = last;
        return Item::Ptr();
      }
      current_ = members[next_++]->createResult(context, 0);
    }
  }

private:
  const XQSequence* node_;
  std::size_t next_ = 0;
  // Starts as an empty result, so the first pull yields nothing and the loop goes on to the first
  // member.
  Result current_;
};

[[noreturn]] void mixedUpdating(const LocationInfo* location) {
  VANTOR_RAISE(StaticErrorException, u"XQSequence::staticTyping",
               u"Mixed updating and non-updating operands [err:XUST0001]", location);
}

}  // namespace

XQSequence::XQSequence(XPath2MemoryManager* mm) : ASTNodeImpl(SEQUENCE, mm), members_(VantorAllocator<ASTNode*>(mm)) {}

XQSequence::XQSequence(const VectorOfASTNodes& members, XPath2MemoryManager* mm)
  : ASTNodeImpl(SEQUENCE, mm), members_(members.begin(), members.end(), VantorAllocator<ASTNode*>(mm)) {}

XQSequence::~XQSequence() = default;

void XQSequence::addItem(ASTNode* item) {
  members_.push_back(item);
}

ASTNode* XQSequence::staticResolution(StaticContext* context) {
  for (ASTNode*& member : members_) member = member->staticResolution(context);
  return this;
}

// Checks the updating rules, concatenates the members' types and then flattens nested sequences.
// The member list may shrink or grow here, and the node returned may be the sole member instead of
// this one.
ASTNode* XQSequence::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clear();
  if (members_.empty()) {
    staticAnalysis_.possiblyUpdating(true);
    return this;
  }
  bool allPossiblyUpdating = true;
  for (std::size_t i = 0; i < members_.size(); ++i) {
    const StaticAnalysis& member = members_[i]->getStaticAnalysis();
    // Once an updating member has been seen, later ones must be updating or possibly updating, so
    // an updating member followed by 1 is an error.
    if (staticAnalysis_.isUpdating()) {
      if (!member.isUpdating() && !member.isPossiblyUpdating()) mixedUpdating(this);
    } else if (member.isUpdating() && !allPossiblyUpdating) {
      // The opposite order: an updating member after a plain one. For (1, update) the flag is
      // already false and this raises, while ((), update) passes.
      mixedUpdating(this);
    }
    allPossiblyUpdating = allPossiblyUpdating && member.isPossiblyUpdating();
    if (i == 0) {
      staticAnalysis_.getStaticType() = member.getStaticType();
    } else {
      staticAnalysis_.getStaticType().typeConcat(member.getStaticType());
    }
    staticAnalysis_.add(member);
  }
  // "((), ())" is as vacuous as "()".
  if (allPossiblyUpdating) staticAnalysis_.possiblyUpdating(true);
  // constantFold passes a null context and ignores the return value, so its node must not be
  // replaced by its sole member.
  if (context == nullptr) return this;

  VectorOfASTNodes spliced{VantorAllocator<ASTNode*>(getMemoryManager())};
  for (ASTNode* member : members_) {
    XQSequence* inner = astCastIf<XQSequence>(member);
    if (inner == nullptr) {
      spliced.push_back(member);
      continue;
    }
    // Lifts one level: (1, (2, 3), 4) becomes four members, and an empty inner sequence vanishes.
    spliced.insert(spliced.end(), inner->members_.begin(), inner->members_.end());
    // The members now belong to this node, so the inner list is emptied before its node is
    // released.
    inner->members_.clear();
    inner->release();
  }
  members_.swap(spliced);
  // Splicing can also leave no members, as for ((), ()). The node then stays, and the evaluation
  // methods handle the empty list.
  if (members_.size() == 1) return substitute(members_[0]);
  return this;
}

Result XQSequence::createResult(DynamicContext* context, int) const {
  if (members_.empty()) return Result();
  return ClosureResult::create(staticAnalysis_, context, new XQSequenceResult(this));
}

// An empty sequence answers Null, not False. A sole member is asked directly, without building a
// sequence result.
BoolResult XQSequence::boolResult(DynamicContext* context) const {
  if (members_.empty()) return BoolResult::Null;
  if (members_.size() == 1) return members_[0]->boolResult(context);
  return ASTNodeImpl::boolResult(context);
}

EventGenerator::Ptr XQSequence::generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                               bool preserveType) const {
  if (members_.empty()) return EventGenerator::Ptr();
  // Runs all members but the last to completion, in order. The last is returned as a generator for
  // the caller to run, so its events come after these.
  for (std::size_t i = 0; i + 1 < members_.size(); ++i)
    EventGenerator::run(members_[i], events, context, preserveNS, preserveType);
  return EventGenerator::Ptr(new ClosureEventGenerator(members_.back(), context, preserveNS, preserveType));
}

PendingUpdateList XQSequence::createUpdateList(DynamicContext* context) const {
  PendingUpdateList updates;
  for (const ASTNode* member : members_) updates.mergeUpdates(member->createUpdateList(context));
  return updates;
}

// Builds a sequence of literals from at most five items, and returns null if there are more. The
// result is consumed either way: on failure six items have been pulled, so the caller cannot go on
// reading it from the start.
XQSequence* XQSequence::constantFold(Result& result, DynamicContext* context, XPath2MemoryManager* mm,
                                     const LocationInfo* location) {
  XQSequence* folded = new (mm) XQSequence(mm);
  folded->setLocationInfo(location);
  while (const Item::Ptr item = result->next(context)) {
    // Tested with a further item in hand, so exactly five items still fold.
    if (folded->members_.size() == 5) {
      folded->release();
      return nullptr;
    }
    folded->addItem(XQLiteral::create(item, context, mm, location));
  }
  // Needed for the static type, since the folded node is built after the normal typing pass.
  folded->staticTypingImpl(nullptr);
  return folded;
}
