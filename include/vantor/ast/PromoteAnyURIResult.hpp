// The lazy promotion of xs:anyURI values to xs:string.
#pragma once

#include <vantor/ast/PromotionResult.hpp>

/// Turns every xs:anyURI item of its input into an xs:string of the same
/// text and passes every other item. A failed promotion raises
/// `XPath2ErrorException` at this result's location.
class PromoteAnyURIResult : public PromotionResult {
public:
  /// Takes `input` over.
  PromoteAnyURIResult(const LocationInfo* location, const Result& input);
  ~PromoteAnyURIResult() override;

protected:
  RefCountPointer<const Item> promote(const AnyAtomicType* value, const RefCountPointer<const Item>& item,
                                      DynamicContext* context) override;
};
