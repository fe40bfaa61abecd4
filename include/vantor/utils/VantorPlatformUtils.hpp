// Bringing the library up and down for a process, and the precision of numeric output.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class MemoryManager;
XERCES_CPP_NAMESPACE_END

/// Initialisation is counted: only the first `initialize` does work, and
/// only the `terminate` that balances it undoes it, so independent users may
/// interleave their pairs. None of these is thread-safe: call them while no
/// query runs.
class VantorPlatformUtils {
public:
  /// Initialises Xerces-C (with `memoryManager`, or its default one for
  /// null), the DOM implementation, the number library and its lock, the
  /// calendar lock and the function table, and registers "anyAtomicType",
  /// "yearMonthDuration", "dayTimeDuration" and "untypedAtomic" in Xerces-C's
  /// built-in datatype registry. A failure propagates with the count already
  /// raised: the caller balances it with `terminate`.
  static void initialize(XERCES_CPP_NAMESPACE::MemoryManager* memoryManager = nullptr);
  /// Undoes `initialize` in reverse order when the count drops to zero;
  /// calls beyond the count do nothing.
  static void terminate();
  /// Canonical numeric texts with 50, 25 and 25 digits (decimal, float,
  /// double), or with 18, 7 and 16 when `on` is false. Extended precision is
  /// on from the start; neither initialisation nor termination changes it.
  static void enableExtendedPrecision(bool on);
};
