// The typeswitch expression: case resolution and typing, the choice of a
// case at compile time or by static type, the rewrite of a lone default,
// and the choice of a case at run time.
#include <vantor/ast/XQTypeswitch.hpp>

#include "TupleSupport.hpp"

#include <vantor/ast/ContextTuple.hpp>
#include <vantor/ast/LetTuple.hpp>
#include <vantor/ast/XQReturn.hpp>
#include <vantor/context/AutoVariableStoreReset.hpp>
#include <vantor/context/CompileTimeContext.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/impl/SingleVarStore.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/runtime/ClosureEventGenerator.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/schema/SequenceType.hpp>
#include <vantor/update/PendingUpdateList.hpp>

namespace {

/// Whether `value` is of `type`: the outcome `SequenceType::matches` gives
/// when read to the end, without raising and catching its mismatch errors.
bool isOfType(const SequenceType* type, const Sequence& value, DynamicContext* context) {
  const SequenceType::ItemType* itemType = type->getItemType();
  const std::size_t length = value.getLength();
  // No item type stands for the empty sequence type, which matches only a value without items.
  if (itemType == nullptr) return length == 0;
  // The count is tested before any item, so two items against an optional type fail without a
  // single item match.
  switch (type->getOccurrenceIndicator()) {
    case SequenceType::OCCURS_ONCE:
      if (length != 1) return false;
      break;
    case SequenceType::OCCURS_OPTIONAL:
      if (length > 1) return false;
      break;
    case SequenceType::OCCURS_ONE_OR_MORE:
      if (length == 0) return false;
      break;
    case SequenceType::OCCURS_ANY:
      break;
  }
  // An empty value that passed the count test skips this loop and matches, as it should for the
  // optional and any-number indicators.
  for (const Item::Ptr& item : value) {
    if (!itemType->matches(item, context)) return false;
  }
  return true;
}

/// Chooses the case for one evaluation and, when it binds its variable,
/// installs the operand's value under that name until the guard goes.
class ChosenCase {
public:
  // The guard is built first, to remember the caller's variable store. The operand is then
  // evaluated while that store is still in place, so it cannot see the case variable. A case that
  // does not read its variable leaves the store alone.
  ChosenCase(const XQTypeswitch* node, DynamicContext* context) : restore_(context) {
    chosen_ = node->chooseCase(context, store_.sequence);
    if (chosen_->isVariableUsed()) store_.setAsVariableStore(chosen_->getURI(), chosen_->getName(), context);
  }
  // Not copyable: the context may point at this object's own store_, and a second guard would
  // restore the caller's store twice.
  ChosenCase(const ChosenCase&) = delete;
  ChosenCase& operator=(const ChosenCase&) = delete;

  const ASTNode* expression() const { return chosen_->getExpression(); }

private:
  // Declared before the guard, so the caller's store is back before it goes.
  SingleVarStore store_;
  AutoVariableStoreReset restore_;
  const XQTypeswitch::Case* chosen_ = nullptr;
};

}  // namespace

XQTypeswitch::Case::Case(const XMLCh* qname, SequenceType* type, ASTNode* expr)
  : qname_(qname), uri_(nullptr), name_(nullptr), seqType_(type), isExact_(false), expr_(expr) {}

XQTypeswitch::Case::Case(const XMLCh* qname, const XMLCh* uri, const XMLCh* name, SequenceType* type,
                         const StaticType& staticType, bool isExact, ASTNode* expr)
  : qname_(qname), uri_(uri), name_(name), seqType_(type), staticType_(staticType), isExact_(isExact), expr_(expr) {}

XQTypeswitch::Case::~Case() = default;

void XQTypeswitch::Case::release() {
  // Null once rewrite has handed the expression to the replacement node.
  if (expr_ != nullptr) expr_->release();
  delete this;
}

void XQTypeswitch::Case::staticResolution(StaticContext* context) {
  // Errors of the type are reported at the case.
  if (seqType_ != nullptr) {
    if (seqType_->getItemType() != nullptr) seqType_->getItemType()->staticResolution(context, this);
    // Fills staticType_ and isExact_, which pruneByType later needs to decide whether the case can
    // be settled without evaluation.
    seqType_->getStaticType(staticType_, context, isExact_, this);
  }
  expr_ = expr_->staticResolution(context);
  tuple_support::resolveName(context, qname_, uri_, name_, this);
}

// Folds one case into the result shared by the whole typeswitch. allPossiblyUpdating goes in and
// out: it stays true only while each case seen so far is possibly updating.
void XQTypeswitch::Case::staticTyping(const StaticAnalysis&, StaticContext*, StaticAnalysis& result,
                                      bool& allPossiblyUpdating, bool first) {
  const StaticAnalysis& analysis = expr_->getStaticAnalysis();
  if (seqType_ != nullptr) {
    // Once the result is updating, a case must be updating or possibly updating. Before that, an
    // updating case is accepted only if every earlier one was possibly updating. So a possibly
    // updating default followed by an updating case passes, while a plain default followed by the
    // same case is an error.
    const bool mixed = result.isUpdating() ? !analysis.isUpdating() && !analysis.isPossiblyUpdating()
                                           : analysis.isUpdating() && !allPossiblyUpdating;
    if (mixed)
      VANTOR_RAISE(StaticErrorException, u"XQTypeswitch::Case::staticTyping",
                   u"Mixed updating and non-updating operands [err:XUST0001]", this);
  }
  // Clearing the name records that the variable is not read, so no value has to be kept for it.
  if (qname_ != nullptr && !analysis.isVariableUsed(uri_, name_)) qname_ = nullptr;
  if (allPossiblyUpdating) allPossiblyUpdating = analysis.isPossiblyUpdating();
  // The first case sets the type and properties outright, since there is nothing yet to combine
  // with. Later ones widen the type and keep just the shared properties.
  if (first) {
    result.getStaticType() = analysis.getStaticType();
    result.setProperties(analysis.getProperties());
  } else {
    result.getStaticType() |= analysis.getStaticType();
    result.setProperties(result.getProperties() & analysis.getProperties());
  }
  // The case binds this variable itself, so its use must not show up as a free variable of the
  // typeswitch.
  if (qname_ != nullptr)
    result.addExceptVariable(uri_, name_, analysis);
  else
    result.add(analysis);
}

XQTypeswitch::XQTypeswitch(ASTNode* expr, const Cases& cases, Case* defaultCase, XPath2MemoryManager* mm)
  : ASTNodeImpl(TYPESWITCH, mm),
    expr_(expr),
    cases_(cases.begin(), cases.end(), VantorAllocator<Case*>(mm)),
    default_(defaultCase) {}

XQTypeswitch::~XQTypeswitch() = default;

ASTNode* XQTypeswitch::staticResolution(StaticContext* context) {
  expr_ = expr_->staticResolution(context);
  for (Case* c : cases_) c->staticResolution(context);
  default_->staticResolution(context);
  return this;
}

// Types every case as written before dropping any, so a mix of updating and plain cases is
// reported even if pruning would remove the culprit. After that it selects, types again and
// rewrites.
ASTNode* XQTypeswitch::staticTypingImpl(StaticContext* context) {
  if (expr_->getStaticAnalysis().isUpdating())
    VANTOR_RAISE(StaticErrorException, u"XQTypeswitch::staticTyping",
                 u"It is a static error for the operand expression of a typeswitch expression to be an updating "
                 u"expression [err:XUST0001]",
                 this);
  typeCases(context);
  if (context == nullptr) return this;
  // A typeswitch with a case that is neither updating nor vacuous stays so
  // when that case is dropped: the updating rules judge what was written.
  const bool simple = !staticAnalysis_.isUpdating() && !staticAnalysis_.isPossiblyUpdating();
  // An operand that uses nothing from the dynamic context can be evaluated now. Otherwise its
  // static type may still rule cases out; if it does not, the first typing stands.
  if (!expr_->getStaticAnalysis().isUsed())
    chooseNow(context);
  else if (!pruneByType())
    return this;
  // Typed again so that dropped cases no longer contribute their types, properties or variable
  // uses.
  typeCases(context);
  if (simple) staticAnalysis_.possiblyUpdating(false);
  if (!cases_.empty()) return this;
  ASTNode* replacement = rewrite(context);
  // The replacement can be the default's own expression, which carries its own flag, so clearing
  // it on this node would not be enough.
  if (simple) static_cast<ASTNodeImpl*>(replacement)->getStaticAnalysis().possiblyUpdating(false);
  return replacement;
}

// The default goes first because it sets the starting type and properties that the cases are
// merged into. The flag is raised at the end, when every case is known to be possibly updating.
void XQTypeswitch::typeCases(StaticContext* context) {
  const StaticAnalysis& operand = expr_->getStaticAnalysis();
  staticAnalysis_.clear();
  staticAnalysis_.add(operand);
  bool allPossiblyUpdating = true;
  default_->staticTyping(operand, context, staticAnalysis_, allPossiblyUpdating, true);
  for (Case* c : cases_) c->staticTyping(operand, context, staticAnalysis_, allPossiblyUpdating, false);
  if (allPossiblyUpdating) staticAnalysis_.possiblyUpdating(true);
}

// Runs the same choice as at run time, in a temporary dynamic context. With cases A and B and
// default D, choosing B releases A and D and makes B the default. The empty case list then lets
// rewrite take over. The computed value is discarded, as the operand stays in the tree.
void XQTypeswitch::chooseNow(StaticContext* context) {
  CompileTimeContext dynamic(context);
  Sequence value(dynamic->getMemoryManager());
  Case* chosen = const_cast<Case*>(chooseCase(dynamic.get(), value));
  for (Case* c : cases_) {
    if (c != chosen) c->release();
  }
  if (default_ != chosen) default_->release();
  default_ = chosen;
  cases_.clear();
}

// Returns true if the case list changed. For an operand of exactly one integer and the cases
// string, integer (exact) and item, the first is released as impossible, the second replaces the
// default, and the third is released as out of reach. None of three is kept, so the result is
// true.
bool XQTypeswitch::pruneByType() {
  if (cases_.empty()) return false;
  const StaticType& operandType = expr_->getStaticAnalysis().getStaticType();
  Cases kept{VantorAllocator<Case*>(getMemoryManager())};
  bool alwaysMatched = false;
  for (Case* c : cases_) {
    const StaticType::MatchResult match = c->getStaticType().matches(operandType);
    if (alwaysMatched || match.type == StaticType::MATCH_NEVER || match.cardinality == StaticType::MATCH_NEVER) {
      c->release();
    } else if (match.type == StaticType::MATCH_ALWAYS && match.cardinality == StaticType::MATCH_ALWAYS &&
               c->getIsExact()) {
      // A certain match makes the old default unreachable. The case must also be exact: a static
      // type that only approximates the sequence type would not prove the run-time match.
      default_->release();
      default_ = c;
      alwaysMatched = true;
    } else {
      kept.push_back(c);
    }
  }
  if (kept.size() == cases_.size()) return false;
  // The kept cases stay in their written order, which matters because the first match wins.
  cases_ = kept;
  return true;
}

// Expects an empty case list. If the default reads its variable, the node becomes a let with a
// return; if not, the default's expression stands alone. An operand that forbids folding must
// still be evaluated, so then the node stays as it is.
ASTNode* XQTypeswitch::rewrite(StaticContext* context) {
  XPath2MemoryManager* mm = getMemoryManager();
  ASTNode* replacement = nullptr;
  if (default_->isVariableUsed()) {
    ContextTuple* start = new (mm) ContextTuple(mm);
    start->setLocationInfo(this);
    // Built from the inside out, since each node takes its already typed parent tuple.
    LetTuple* let = new (mm) LetTuple(start->staticTypingImpl(context), default_->getURI(), default_->getName(),
                                      expr_, mm);
    let->setLocationInfo(this);
    let->getVarSRC().copy(expr_->getStaticAnalysis());
    XQReturn* result = new (mm) XQReturn(let->staticTypingImpl(context), default_->getExpression(), mm);
    result->setLocationInfo(this);
    // Copied from this node's latest typing instead of being typed afresh, and so needed before
    // release below.
    result->getStaticAnalysis().copy(staticAnalysis_);
    replacement = result;
  } else if (!expr_->getStaticAnalysis().isNoFoldingForced()) {
    replacement = default_->getExpression();
    expr_->release();
  } else {
    return this;
  }
  // The operand and the default's expression now belong to the replacement
  // (or are gone): the node goes without them.
  expr_ = nullptr;
  // Case::release would otherwise release the expression that the replacement now uses.
  default_->setExpression(nullptr);
  default_->release();
  default_ = nullptr;
  release();
  return replacement;
}

const XQTypeswitch::Case* XQTypeswitch::chooseCase(DynamicContext* context, Sequence& value) const {
  Result result = expr_->createResult(context, 0);
  // The operand is read into a sequence once, because several cases may have to go through the
  // same items.
  const Sequence sequence = result->toSequence(context);
  const Case* chosen = default_;
  for (const Case* c : cases_) {
    if (isOfType(c->getSequenceType(), sequence, context)) {
      chosen = c;
      break;
    }
  }
  // Handed out only when the chosen case reads its variable; otherwise the caller's sequence stays
  // as it was.
  if (chosen->isVariableUsed()) value = sequence;
  return chosen;
}

Result XQTypeswitch::createResult(DynamicContext* context, int) const {
  const ChosenCase chosen(this, context);
  return chosen.expression()->createResult(context, 0);
}

EventGenerator::Ptr XQTypeswitch::generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                                 bool preserveType) const {
  const ChosenCase chosen(this, context);
  return ClosureEventGenerator::generateTail(chosen.expression(), events, context, preserveNS, preserveType);
}

PendingUpdateList XQTypeswitch::createUpdateList(DynamicContext* context) const {
  const ChosenCase chosen(this, context);
  // The list is built before the guard goes, so the case's variable is in place while the
  // expression runs.
  return chosen.expression()->createUpdateList(context);
}
