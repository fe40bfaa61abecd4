// The twenty XMark queries as parameterised test cases, shared by the suites
// that run them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace vt {

/// One query over the auction document of one scale factor.
struct XMarkCase {
  const char* factor;
  int query;
};

void PrintTo(const XMarkCase& c, std::ostream* out);

/// The twenty queries over `auction-<factor>.xml`.
std::vector<XMarkCase> xmarkCases(const char* factor);

/// "q<number>", for test names.
std::string xmarkCaseName(const ::testing::TestParamInfo<XMarkCase>& info);

/// The whole file, bytes as they are.
std::string readWholeFile(const std::filesystem::path& path);

}  // namespace vt
