// Filter expressions: the numeric, numeric-maybe and boolean strategies.
#include <vantor/ast/XQPredicate.hpp>

#include <vantor/ast/StaticType.hpp>
#include <vantor/ast/XQDocumentOrder.hpp>
#include <vantor/ast/XQEffectiveBooleanValue.hpp>
#include <vantor/context/AutoContextInfoReset.hpp>
#include <vantor/context/AutoNodeSetOrderingReset.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/Numeric.hpp>
#include <vantor/runtime/ClosureResult.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/utils/MAPM.hpp>

#include <climits>
#include <cstdint>
#include <string>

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
  if (analysis.isContextSizeUsed()) {
    Sequence items = input->toSequence(context);
    size = items.getLength();
    input = items;
  }
  const bool oneNumberPossible = type.getMin() <= 1 && type.getMax() >= 1;
  ResultImpl* filter;
  if (oneNumberPossible && type.isType(StaticType(StaticType::NUMERIC_TYPE)) && !analysis.isContextItemUsed() &&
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
