// Helpers for the harness tests.
#include "HarnessTestSupport.hpp"

#include "support/TestSupport.hpp"

#include <vantor/harness/TestSuiteParser.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vt {

// Locates fixture files and gives tests a scratch directory on disk. Fixture paths are made
// absolute and normalised before they are turned into URLs, and fileURL borrows the parser's own
// conversion, so expected URLs are spelled exactly as the reader spells them.
std::string harnessDataPath(const std::string& relative) {
  return std::filesystem::absolute(dataPath("harness/" + relative)).lexically_normal().string();
}

std::string fileURL(const std::string& absolutePath) {
  return TestSuiteParser::catalogURLText(absolutePath);
}

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vantor-harness-XXXXXX").string();
  // mkdtemp creates the directory and overwrites the six X characters in place, so pattern holds
  // the real name only after this call.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  // The overload with an error code reports failure without throwing, which a destructor must not
  // do.
  std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryDirectory::write(const std::string& name, const std::string& bytes) const {
  const std::string file = path_ + "/" + name;
  // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
  // path is returned. Binary mode keeps CR LF as given.
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

std::string TemporaryDirectory::read(const std::string& name) const {
  std::ifstream in(path_ + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace vt
