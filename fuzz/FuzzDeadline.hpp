// The time budget the fuzz targets give each input, through the interrupt test.
#pragma once

#include <vantor/fastxdm/FastXDMConfiguration.hpp>

#include <chrono>

/// Raised by the interrupt test once the input's time is up; not a query
/// error, so it passes through the engine untouched.
struct OutOfTime {};

/// The compact store with a deadline on long evaluations and reads.
class DeadlineConfiguration : public FastXDMConfiguration {
public:
  explicit DeadlineConfiguration(std::chrono::milliseconds budget) : budget_(budget) {}
  void start() { deadline_ = std::chrono::steady_clock::now() + budget_; }
  void testInterrupt() override {
    if (std::chrono::steady_clock::now() > deadline_) throw OutOfTime();
  }

private:
  std::chrono::milliseconds budget_;
  std::chrono::steady_clock::time_point deadline_;
};
