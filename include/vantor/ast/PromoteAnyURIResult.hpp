// The lazy promotion of xs:anyURI values to xs:string.
#pragma once

#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultImpl.hpp>

/// Turns every xs:anyURI item of its input into an xs:string of the same
/// text and passes every other item. A failed promotion raises
/// `XPath2ErrorException` at this result's location.
class PromoteAnyURIResult : public ResultImpl {
public:
  /// Takes `input` over.
  PromoteAnyURIResult(const LocationInfo* location, const Result& input);
  ~PromoteAnyURIResult() override;

  RefCountPointer<const Item> next(DynamicContext* context) override;

private:
  Result input_;
};
