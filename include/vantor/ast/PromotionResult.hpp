// The shared start of the lazy promotions: pull an item, hand atomic values to the rule.
#pragma once

#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultImpl.hpp>

class AnyAtomicType;

/// Pulls its input one item at a time. At the end it drops the input; an
/// item that is not atomic passes unchanged; an atomic value goes to
/// `promote`, whose answer takes its place.
class PromotionResult : public ResultImpl {
public:
  /// Takes `input` over.
  PromotionResult(const LocationInfo* location, const Result& input);
  ~PromotionResult() override;

  RefCountPointer<const Item> next(DynamicContext* context) final;

protected:
  /// The item that replaces `value` (`item` itself when the rule leaves it).
  virtual RefCountPointer<const Item> promote(const AnyAtomicType* value, const RefCountPointer<const Item>& item,
                                              DynamicContext* context) = 0;

private:
  Result input_;
};
