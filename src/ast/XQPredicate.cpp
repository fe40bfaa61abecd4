// Filter expressions: the numeric, numeric-maybe and boolean strategies.
#include <vantor/ast/XQPredicate.hpp>

#include <vantor/ast/StaticType.hpp>
#include <vantor/ast/XQDocumentOrder.hpp>
#include <vantor/ast/XQEffectiveBooleanValue.hpp>
#include <vantor/context/AutoContextInfoReset.hpp>
#include <vantor/context/AutoNodeSetOrderingReset.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/debug/ASTDebugHook.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/functions/context/FocusFunctions.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/Numeric.hpp>
#include <vantor/operators/Equals.hpp>
#include <vantor/operators/GeneralComp.hpp>
#include <vantor/operators/GreaterThan.hpp>
#include <vantor/operators/GreaterThanEqual.hpp>
#include <vantor/operators/LessThan.hpp>
#include <vantor/operators/LessThanEqual.hpp>
#include <vantor/runtime/ClosureResult.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/utils/MAPM.hpp>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace {

bool isNumber(const Item::Ptr& item) {
  return item.notNull() && item->isAtomicValue() && static_cast<const AnyAtomicType*>(item.get())->isNumericValue();
}

/// The position a number selects, or 0 for none (not a positive whole
/// number). Beyond what any input can reach counts as none too, so that
/// E[1e300] is empty rather than a saturated or undefined conversion.
uint64_t positionOf(const Item::Ptr& number) {
  const Numeric* value = static_cast<const Numeric*>(number.get());
  if (value->isNaN() || value->isInfinite() || !value->isInteger() || !value->isPositive() || value->isZero())
    return 0;
  static const MAPM limit(static_cast<long long>(1) << 62);
  if (value->asMAPM().compare(limit) > 0) return 0;
  return std::stoull(value->asMAPM().toIntegerString());
}

/// Discards `count` items of `input`, in chunks that `skip` can take.
void skipItems(Result& input, uint64_t count, DynamicContext* context) {
  while (count > 0 && input.get() != nullptr) {
    const unsigned int chunk = count > UINT_MAX ? UINT_MAX : static_cast<unsigned int>(count);
    input->skip(chunk, context);
    count -= chunk;
  }
}

/// The first two items of one evaluation of the predicate.
struct PredicateValue {
  Item::Ptr first;
  Item::Ptr second;
};

PredicateValue evaluate(const ASTNode* predicate, DynamicContext* context) {
  Result result = predicate->createResult(context, 0);
  PredicateValue value;
  value.first = result->next(context);
  if (value.first.notNull()) value.second = result->next(context);
  return value;
}

/// A predicate that is one number and reads no item or position: one
/// evaluation, then the input is skipped to the selected item. The
/// evaluation has the first item as its focus, so that fn:last() sees a
/// defined focus, and an empty input evaluates nothing at all.
class NumericPredicateFilterResult : public ResultImpl {
public:
  NumericPredicateFilterResult(const Result& input, const ASTNode* predicate, std::size_t contextSize)
    : ResultImpl(predicate), input_(input), predicate_(predicate), contextSize_(contextSize) {}

  Item::Ptr next(DynamicContext* context) override {
    if (done_) return Item::Ptr();
    done_ = true;
    const Item::Ptr first = input_->next(context);
    if (first.isNull()) {
      input_ = Result();
      return first;
    }
    PredicateValue value;
    {
      AutoContextInfoReset focus(context);
      context->setContextItem(first);
      context->setContextPosition(1);
      context->setContextSize(contextSize_);
      value = evaluate(predicate_, context);
    }
    Item::Ptr answer;
    if (value.first.notNull()) {
      // Two items or more: the error of the effective boolean value.
      if (value.second.notNull() || !isNumber(value.first))
        XQEffectiveBooleanValue::get(value.first, value.second, context, this);
      const uint64_t position = positionOf(value.first);
      if (position == 1) {
        answer = first;
      } else if (position != 0) {
        skipItems(input_, position - 2, context);
        answer = input_->next(context);
      }
    }
    input_ = Result();
    return answer;
  }

private:
  Result input_;
  const ASTNode* predicate_;
  std::size_t contextSize_;
  bool done_ = false;
};

/// The predicate per item (or once, when it reads neither item nor
/// position), numbers selecting by position and other values by their
/// effective boolean value. `numbers` is false for a predicate that can
/// never be a number.
class PredicateFilterResult : public ResultImpl {
public:
  PredicateFilterResult(const Result& input, const ASTNode* predicate, std::size_t contextSize, bool numbers)
    : ResultImpl(predicate), input_(input), predicate_(predicate), contextSize_(contextSize), numbers_(numbers),
      dependent_(predicate->getStaticAnalysis().isContextItemUsed() ||
                 predicate->getStaticAnalysis().isContextPositionUsed()) {}

  Item::Ptr next(DynamicContext* context) override {
    for (;;) {
      Item::Ptr item = input_->next(context);
      if (item.isNull()) {
        input_ = Result();
        return item;
      }
      ++position_;
      if (first_ || dependent_) {
        first_ = false;
        AutoContextInfoReset focus(context);
        context->setContextItem(item);
        context->setContextPosition(position_);
        context->setContextSize(contextSize_);
        value_ = evaluate(predicate_, context);
        selected_ = numbers_ && isNumber(value_.first) && value_.second.isNull();
        if (selected_) {
          target_ = positionOf(value_.first);
        } else {
          truth_ = XQEffectiveBooleanValue::get(value_.first, value_.second, context, this);
        }
      }
      if (selected_) {
        if (position_ != target_) {
          // A fixed position that has gone by can match nothing more.
          if (!dependent_ && (target_ == 0 || position_ > target_)) input_ = Result();
          continue;
        }
        if (!dependent_) input_ = Result();
        return item;
      }
      if (truth_) return item;
      if (!dependent_) input_ = Result();
    }
  }

private:
  Result input_;
  const ASTNode* predicate_;
  std::size_t contextSize_;
  bool numbers_;
  bool dependent_;
  bool first_ = true;
  uint64_t position_ = 0;
  PredicateValue value_;
  bool selected_ = false;
  uint64_t target_ = 0;
  bool truth_ = false;
};

/// One item read ahead, then the rest of its input.
class ReadAheadResult : public ResultImpl {
public:
  ReadAheadResult(const Item::Ptr& first, const Result& rest) : ResultImpl(nullptr), first_(first), rest_(rest) {}

  Item::Ptr nextOrTail(Result& tail, DynamicContext*) override {
    if (first_.notNull()) {
      Item::Ptr item = first_;
      first_ = Item::Ptr();
      return item;
    }
    Result rest = rest_;
    // Deletes this iterator.
    tail = rest;
    return Item::Ptr();
  }

private:
  Item::Ptr first_;
  Result rest_;
};

/// How position() compares with the other operand of a predicate like
/// `position() gt $k` or `$k ge position()` (read with position() first).
enum class PositionTest { NONE, EQ, LT, LE, GT, GE };

PositionTest mirrored(PositionTest test) {
  switch (test) {
    case PositionTest::LT: return PositionTest::GT;
    case PositionTest::LE: return PositionTest::GE;
    case PositionTest::GT: return PositionTest::LT;
    case PositionTest::GE: return PositionTest::LE;
    case PositionTest::NONE:
    case PositionTest::EQ: return test;
  }
  VANTOR_UNREACHABLE(u"XQPredicate: an unknown position test");
}

PositionTest testOf(const XQOperator* comparison) {
  const XMLCh* name = comparison->getOperatorName();
  if (name == GeneralComp::name) {
    switch (static_cast<const GeneralComp*>(comparison)->getOperation()) {
      case GeneralComp::EQUAL: return PositionTest::EQ;
      case GeneralComp::NOT_EQUAL: return PositionTest::NONE;
      case GeneralComp::LESS_THAN: return PositionTest::LT;
      case GeneralComp::LESS_THAN_EQUAL: return PositionTest::LE;
      case GeneralComp::GREATER_THAN: return PositionTest::GT;
      case GeneralComp::GREATER_THAN_EQUAL: return PositionTest::GE;
    }
    VANTOR_UNREACHABLE(u"XQPredicate: an unknown general comparison");
  }
  if (name == Equals::name) return PositionTest::EQ;
  if (name == LessThan::name) return PositionTest::LT;
  if (name == LessThanEqual::name) return PositionTest::LE;
  if (name == GreaterThan::name) return PositionTest::GT;
  if (name == GreaterThanEqual::name) return PositionTest::GE;
  return PositionTest::NONE;
}

bool isPosition(const ASTNode* node) {
  return dynamic_cast<const FunctionPosition*>(ASTDebugHook::unwrap(node)) != nullptr;
}

/// The test of a predicate comparing position() with an operand that reads
/// neither the context item nor the position (fn:last() it may), and that
/// operand (the bound); NONE for any other predicate.
PositionTest positionTest(const ASTNode* predicate, const ASTNode*& bound) {
  // Seen through debugging hooks, so that a debugged query skips to its window too.
  const XQOperator* comparison = astCastIf<XQOperator>(ASTDebugHook::unwrap(predicate));
  if (comparison == nullptr || comparison->getNumArgs() != 2) return PositionTest::NONE;
  PositionTest test = testOf(comparison);
  const ASTNode* left = comparison->getArgument(0);
  const ASTNode* right = comparison->getArgument(1);
  if (isPosition(right)) {
    std::swap(left, right);
    test = mirrored(test);
  }
  const StaticAnalysis& operand = right->getStaticAnalysis();
  if (test == PositionTest::NONE || !isPosition(left) || operand.isContextItemUsed() ||
      operand.isContextPositionUsed())
    return PositionTest::NONE;
  bound = right;
  return test;
}

/// The positions from `first` to `last` (inclusive; none when first > last).
struct PositionWindow {
  uint64_t first = 1;
  uint64_t last = UINT64_MAX;
};

/// A position as far as any input can reach, for a whole number at least 1;
/// 0 below that.
uint64_t clampedPosition(const MAPM& value) {
  static const MAPM farthest(static_cast<long long>(1) << 62);
  if (value < MAPM(1LL)) return 0;
  if (value > farthest) return static_cast<uint64_t>(1) << 62;
  return std::stoull(value.toIntegerString());
}

/// The positions that satisfy `position() test bound` for a numeric bound.
PositionWindow windowOf(PositionTest test, const Numeric* bound) {
  PositionWindow window;
  const PositionWindow none{1, 0};
  if (bound->isNaN()) return none;
  if (bound->isInfinite()) {
    const bool above = bound->isPositive();
    const bool from = test == PositionTest::GT || test == PositionTest::GE;
    const bool all = from ? !above : test != PositionTest::EQ && above;
    return all ? window : none;
  }
  const MAPM& value = bound->asMAPM();
  switch (test) {
    case PositionTest::EQ:
      if (!value.is_integer() || clampedPosition(value) == 0) return none;
      window.first = window.last = clampedPosition(value);
      return window;
    case PositionTest::GT:
      window.first = clampedPosition(value.floor()) + 1;
      return window;
    case PositionTest::GE:
      window.first = std::max<uint64_t>(1, clampedPosition(value.ceil()));
      return window;
    case PositionTest::LT:
      window.last = clampedPosition(value.ceil());
      if (window.last == 0) return none;
      --window.last;
      return window;
    case PositionTest::LE:
      window.last = clampedPosition(value.floor());
      return window;
    case PositionTest::NONE:
      return none;
  }
  VANTOR_UNREACHABLE(u"XQPredicate: an unknown position test");
}

/// A predicate comparing position() with a bound that reads no item or
/// position: the bound is evaluated once, after the first item, and the input is skipped
/// to the first selected position and read up to the last. A bound that is
/// not one number leaves the work to the general filter, whose errors and
/// answers it then gives.
class PositionWindowResult : public ResultImpl {
public:
  PositionWindowResult(const Result& input, const ASTNode* predicate, PositionTest test, const ASTNode* bound,
                       std::size_t contextSize)
    : ResultImpl(predicate),
      input_(input),
      predicate_(predicate),
      test_(test),
      bound_(bound),
      contextSize_(contextSize) {}

  Item::Ptr nextOrTail(Result& tail, DynamicContext* context) override {
    if (!started_ && !start(tail, context)) return Item::Ptr();
    Item::Ptr item;
    if (position_ <= window_.last) item = first_.notNull() ? first_ : input_->next(context);
    first_ = Item::Ptr();
    if (item.isNull()) {
      tail = Result();
      return item;
    }
    ++position_;
    return item;
  }

  bool countRemaining(unsigned long long& count, DynamicContext* context) override {
    if (!started_) {
      Result& owner = this->owner();
      // A failed start has handed the work on, deleting this iterator.
      if (!start(owner, context)) return owner->countRemaining(count, context);
    }
    unsigned long long left = 0;
    if (!input_->countRemaining(left, context)) return false;
    if (first_.notNull()) ++left;
    const unsigned long long wanted = position_ > window_.last ? 0 : window_.last - position_ + 1;
    count = left < wanted ? left : wanted;
    return true;
  }

private:
  /// Reads the first item and the bound; false after handing the work on to
  /// `tail` (the general filter, or nothing).
  bool start(Result& tail, DynamicContext* context) {
    started_ = true;
    first_ = input_->next(context);
    if (first_.isNull()) {
      tail = Result();
      return false;
    }
    PredicateValue value;
    {
      AutoContextInfoReset focus(context);
      context->setContextItem(first_);
      context->setContextPosition(1);
      context->setContextSize(contextSize_);
      value = evaluate(bound_, context);
    }
    if (!isNumber(value.first) || value.second.notNull()) {
      Result items(new ReadAheadResult(first_, input_));
      tail = Result(new PredicateFilterResult(items, predicate_, contextSize_, /*numbers=*/true));
      return false;
    }
    window_ = windowOf(test_, static_cast<const Numeric*>(value.first.get()));
    if (window_.first > 1) {
      first_ = Item::Ptr();
      skipItems(input_, window_.first - 2, context);
    }
    position_ = window_.first;
    return true;
  }

  Result input_;
  const ASTNode* predicate_;
  PositionTest test_;
  const ASTNode* bound_;
  std::size_t contextSize_;
  bool started_ = false;
  Item::Ptr first_;
  PositionWindow window_;
  uint64_t position_ = 1;
};

}  // namespace

XQPredicate::XQPredicate(ASTNode* predicate, XPath2MemoryManager* mm) : XQPredicate(nullptr, predicate, false, mm) {}

XQPredicate::XQPredicate(ASTNode* expr, ASTNode* predicate, XPath2MemoryManager* mm)
  : XQPredicate(expr, predicate, false, mm) {}

XQPredicate::XQPredicate(ASTNode* expr, ASTNode* predicate, bool reverse, XPath2MemoryManager* mm)
  : ASTNodeImpl(PREDICATE, mm), expr_(expr), predicate_(predicate), reverse_(reverse) {}

XQPredicate::~XQPredicate() = default;

ASTNode* XQPredicate::addPredicates(ASTNode* expr, const VectorOfPredicates* predicates) {
  ASTNode* result = expr;
  if (predicates == nullptr) return result;
  for (XQPredicate* predicate : *predicates) {
    predicate->setExpression(result);
    result = predicate;
  }
  return result;
}

ASTNode* XQPredicate::staticResolution(StaticContext* context) {
  {
    // Positions count in document order, whatever the filter's own result may ignore.
    AutoNodeSetOrderingReset ordered(context, StaticContext::NODES_ORDERED);
    expr_ = expr_->staticResolution(context);
  }
  if (context == nullptr) {
    predicate_ = predicate_->staticResolution(context);
    return this;
  }
  AutoNodeSetOrderingReset unordered(context, StaticContext::NODES_UNORDERED);
  predicate_ = predicate_->staticResolution(context);
  return this;
}

ASTNode* XQPredicate::staticTypingImpl(StaticContext*) {
  // A position picks from the input as ordered: a context that would take any
  // order (one item wanted at most, say) cannot waive the sort below this filter.
  const StaticAnalysis& predicate = predicate_->getStaticAnalysis();
  if (XQDocumentOrder* order = astCastIf<XQDocumentOrder>(expr_)) {
    if (predicate.isContextPositionUsed() || predicate.isContextSizeUsed() ||
        predicate.getStaticType().containsType(StaticType::NUMERIC_TYPE))
      order->setUnordered(false);
  }
  staticAnalysis_.clear();
  staticAnalysis_.copy(expr_->getStaticAnalysis());
  staticAnalysis_.getStaticType().multiply(0, 1);
  staticAnalysis_.addExceptContextFlags(predicate_->getStaticAnalysis());
  return this;
}

Result XQPredicate::createResult(DynamicContext* context, int flags) const {
  const StaticAnalysis& analysis = predicate_->getStaticAnalysis();
  const StaticType& type = analysis.getStaticType();
  Result input = expr_->createResult(context, flags);
  std::size_t size = 0;
  unsigned long long known = 0;
  if (analysis.isContextSizeUsed() && input.get() != nullptr && input->countRemaining(known, context) &&
      known <= std::numeric_limits<std::size_t>::max()) {
    // A range or a sequence already held: fn:last() without reading a single item.
    size = static_cast<std::size_t>(known);
  } else if (analysis.isContextSizeUsed()) {
    Sequence items = input->toSequence(context);
    size = items.getLength();
    input = items;
  }
  const bool oneNumberPossible = type.getMin() <= 1 && type.getMax() >= 1;
  ResultImpl* filter;
  const ASTNode* bound = nullptr;
  const PositionTest test = positionTest(predicate_, bound);
  if (test != PositionTest::NONE)
    filter = new PositionWindowResult(input, predicate_, test, bound, size);
  else if (oneNumberPossible && type.isType(StaticType(StaticType::NUMERIC_TYPE)) && !analysis.isContextItemUsed() &&
      !analysis.isContextPositionUsed())
    filter = new NumericPredicateFilterResult(input, predicate_, size);
  else
    filter = new PredicateFilterResult(input, predicate_, size,
                                       oneNumberPossible && type.containsType(StaticType::NUMERIC_TYPE));
  return ClosureResult::create(analysis, context, filter);
}

Result XQPredicate::iterateResult(const Result& contextItems, DynamicContext* context) const {
  const StaticAnalysis& analysis = predicate_->getStaticAnalysis();
  const StaticType& type = analysis.getStaticType();
  const bool maybeNumber = type.getMin() <= 1 && type.getMax() >= 1 && type.containsType(StaticType::NUMERIC_TYPE);
  if (maybeNumber || analysis.isContextPositionUsed() || analysis.isContextSizeUsed())
    return ASTNodeImpl::iterateResult(contextItems, context);
  return ClosureResult::create(analysis, context,
                               new PredicateFilterResult(expr_->iterateResult(contextItems, context), predicate_, 0,
                                                         /*numbers=*/false));
}
