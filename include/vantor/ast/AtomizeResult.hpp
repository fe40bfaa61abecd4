// The lazy atomization of a sequence: nodes become their typed values.
#pragma once

#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultImpl.hpp>

/// Yields the items of its input with every node replaced by the items of
/// its typed value, read one node at a time; atomic values pass. A function
/// item raises `XPath2TypeMatchException` (FOTY0013) at the location given.
class AtomizeResult : public ResultImpl {
public:
  /// Takes `input` over.
  AtomizeResult(const LocationInfo* location, const Result& input);
  ~AtomizeResult() override;

  RefCountPointer<const Item> next(DynamicContext* context) override;

  /// Raises the error of atomizing the function item `item` from `operation` at `location`.
  [[noreturn]] static void raiseFunctionItem(const RefCountPointer<const Item>& item, DynamicContext* context,
                                             const XMLCh* operation, const LocationInfo* location);

private:
  Result input_;
  Result typedValue_;
};
