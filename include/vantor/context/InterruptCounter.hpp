// A countdown to the context's interrupt test, for loops that may run long.
#pragma once

#include <vantor/context/DynamicContext.hpp>

/// Calls the interrupt test of its context once every `interval` steps, so
/// a loop pays a decrement per step and one Ctrl-C still stops it quickly.
class InterruptCounter {
public:
  static constexpr unsigned int interval = 4096;

  explicit InterruptCounter(const DynamicContext* context) : context_(context) {}

  void step() {
    if (--left_ != 0) return;
    left_ = interval;
    context_->testInterrupt();
  }

private:
  const DynamicContext* context_;
  unsigned int left_ = interval;
};
