// The XMark test cases and the queries that wait for the engine.
#include "support/XMarkCases.hpp"

#include <fstream>
#include <sstream>

namespace vt {

void PrintTo(const XMarkCase& c, std::ostream* out) {
  *out << "q" << c.query << " on auction-" << c.factor << ".xml";
}

std::vector<XMarkCase> xmarkCases(const char* factor) {
  std::vector<XMarkCase> cases;
  for (int query = 1; query <= 20; ++query) cases.push_back({factor, query});
  return cases;
}

std::string xmarkCaseName(const ::testing::TestParamInfo<XMarkCase>& info) {
  return "q" + std::to_string(info.param.query);
}

const std::map<int, const char*>& xmarkNotRunning() {
  static const std::map<int, const char*> queries = {
      {3, "fn:zero-or-one, from the built-in module written in XQuery"},
      {10, "fn:data, from the built-in module written in XQuery"},
      {11, "fn:exactly-one, from the built-in module written in XQuery"},
      {12, "fn:exactly-one, from the built-in module written in XQuery"},
      {14, "fn:exactly-one, from the built-in module written in XQuery"},
      {18, "fn:zero-or-one, from the built-in module written in XQuery"},
      {19, "fn:zero-or-one, from the built-in module written in XQuery"},
  };
  return queries;
}

std::string readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace vt
