// Lets GoogleTest show numbers in failure messages.
#pragma once

#include <vantor/utils/MAPM.hpp>

#include <ostream>

inline void PrintTo(const MAPM& m, std::ostream* os) {
  *os << m.toString(-1);
}
