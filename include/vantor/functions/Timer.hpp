// The clock behind vantor:time: the time spent creating and reading a
// timed result, reported once to the message listener.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <string>

class DynamicContext;
class LocationInfo;

/// Counts the milliseconds between each `start` and the `stop` after it.
/// Made running. Its destruction stops it and, when the context has a
/// message listener, reports the total once: `trace` with the label, one
/// xs:dayTimeDuration of the total in seconds (millisecond resolution), the
/// location and the context. The context and location are not owned and
/// must outlive the timer.
class Timer {
public:
  Timer(const XMLCh* label, DynamicContext* context, const LocationInfo* location);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  /// Does nothing while running.
  void start();
  /// Does nothing while stopped.
  void stop();
  bool isRunning() const { return start_ != 0; }
  /// The milliseconds counted by the stops so far.
  unsigned long getTotal() const { return total_; }

private:
  void report() const;

  std::u16string label_;
  DynamicContext* context_;
  const LocationInfo* location_;
  /// The clock reading of the last start; 0 while stopped.
  unsigned long start_ = 0;
  unsigned long total_ = 0;
};

/// Starts a timer that is stopped and stops it again when the scope ends,
/// however it ends.
class TimerGuard {
public:
  explicit TimerGuard(Timer& timer) : timer_(timer) { timer_.start(); }
  ~TimerGuard() { timer_.stop(); }
  TimerGuard(const TimerGuard&) = delete;
  TimerGuard& operator=(const TimerGuard&) = delete;

private:
  Timer& timer_;
};
