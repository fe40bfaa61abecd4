// The lazy promotion of numeric values towards xs:float or xs:double.
#pragma once

#include <vantor/ast/PromotionResult.hpp>
#include <vantor/items/AnyAtomicType.hpp>

/// Promotes every numeric item of its input that can be promoted to the
/// primitive `typeIndex` (xs:decimal to xs:float or xs:double, xs:float to
/// xs:double) and passes every other item. A failed promotion raises
/// `XPath2ErrorException` at this result's location.
class PromoteNumericResult : public PromotionResult {
public:
  /// Takes `input` over.
  PromoteNumericResult(const LocationInfo* location, const Result& input, AnyAtomicType::AtomicObjectType typeIndex);
  ~PromoteNumericResult() override;

protected:
  RefCountPointer<const Item> promote(const AnyAtomicType* value, const RefCountPointer<const Item>& item,
                                      DynamicContext* context) override;

private:
  AnyAtomicType::AtomicObjectType typeIndex_;
};
