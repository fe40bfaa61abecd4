// The lazy result of vantor:time: a timed result whose timer reports when the result goes.
#pragma once

#include <vantor/functions/Timer.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultImpl.hpp>

/// Each pull is counted by the timer, an error included; the time between
/// pulls is not. When the result is destroyed, read to its end or not, the
/// timed result goes first and then the timer, which reports once.
class FunctionTimeResult : public ResultImpl {
public:
  /// Takes over `timer` (not null) and `result`.
  FunctionTimeResult(const LocationInfo* location, Timer* timer, const Result& result);
  ~FunctionTimeResult() override;

  RefCountPointer<const Item> next(DynamicContext* context) override;

private:
  // Declared first so that it goes last.
  AutoDelete<Timer> timer_;
  Result result_;
};
