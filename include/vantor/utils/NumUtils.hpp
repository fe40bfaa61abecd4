// Conversions of arbitrary-precision numbers to C numbers.
#pragma once

class MAPM;

class NumUtils {
public:
  /// Through a double, rounded half away from zero (2.5 → 3, −2.5 → −3);
  /// values beyond the 32-bit range saturate at INT_MIN or INT_MAX.
  static int MAPMtoInt(const MAPM& m);
  /// The nearest double through 26 significant digits; ±HUGE_VAL beyond the range.
  static double MAPMtoDouble(const MAPM& m);
};
