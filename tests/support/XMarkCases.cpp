// The XMark test cases: the twenty queries on each document size.
#include "support/XMarkCases.hpp"

#include <fstream>
#include <sstream>

namespace vt {

// Makes the parameter list for the XMark suites, names and prints its cases, and reads files
// whole.
void PrintTo(const XMarkCase& c, std::ostream* out) {
  *out << "q" << c.query << " on auction-" << c.factor << ".xml";
}

std::vector<XMarkCase> xmarkCases(const char* factor) {
  std::vector<XMarkCase> cases;
  // The case keeps the pointer `factor`, not a copy of the text, so the string must outlive the
  // cases.
  for (int query = 1; query <= 20; ++query) cases.push_back({factor, query});
  return cases;
}

std::string xmarkCaseName(const ::testing::TestParamInfo<XMarkCase>& info) {
  return "q" + std::to_string(info.param.query);
}

std::string readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace vt
