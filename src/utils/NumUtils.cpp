// Conversions of arbitrary-precision numbers to C numbers.
#include <vantor/utils/NumUtils.hpp>

#include <vantor/utils/MAPM.hpp>

#include <climits>
#include <cmath>

int NumUtils::MAPMtoInt(const MAPM& m) {
  const double d = m.toDouble();
  const double rounded = std::trunc(d >= 0 ? d + 0.5 : d - 0.5);
  // Converting a double outside the int range is undefined: saturate first.
  if (rounded >= 2147483647.0) return INT_MAX;
  if (rounded <= -2147483648.0) return INT_MIN;
  return static_cast<int>(rounded);
}

double NumUtils::MAPMtoDouble(const MAPM& m) {
  return m.toDouble();
}
