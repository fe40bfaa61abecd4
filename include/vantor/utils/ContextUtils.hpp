// The host's view of time for the dynamic context.
#pragma once

class ContextUtils {
public:
  /// The host's current offset from UTC in seconds, daylight saving time
  /// included (UTC+1 in summer time gives 7200).
  static int getTimezone();
};
