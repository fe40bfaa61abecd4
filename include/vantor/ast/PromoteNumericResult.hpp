// The lazy promotion of numeric values towards xs:float or xs:double.
#pragma once

#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultImpl.hpp>

/// Promotes every numeric item of its input that can be promoted to the
/// primitive `typeIndex` (xs:decimal to xs:float or xs:double, xs:float to
/// xs:double) and passes every other item. A failed promotion raises
/// `XPath2ErrorException` at this result's location.
class PromoteNumericResult : public ResultImpl {
public:
  /// Takes `input` over.
  PromoteNumericResult(const LocationInfo* location, const Result& input, AnyAtomicType::AtomicObjectType typeIndex);
  ~PromoteNumericResult() override;

  RefCountPointer<const Item> next(DynamicContext* context) override;

private:
  Result input_;
  AnyAtomicType::AtomicObjectType typeIndex_;
};
