// The check that turns a function call nested too deep for the thread's
// stack into a query error instead of a crash.
#pragma once

class LocationInfo;

/// Each evaluation of a function body nests the C++ stack by the depth of
/// the body's lazy results, and nothing bounds the recursion of a query's
/// functions. Calls check the room left before they nest further.
class CallStackGuard {
public:
  /// Raises `DynamicErrorException` at `location` when less than the safety
  /// margin of the current thread's stack is left; does nothing where the
  /// stack bounds cannot be read.
  static void check(const LocationInfo* location);
};
