// The process's own memory figures, for the benchmarks that report peaks.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

/// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when absent.
inline long statusKB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
  }
  return -1;
}
