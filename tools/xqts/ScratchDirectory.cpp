// Scratch directories of update cases: copied documents, removed afterwards.
#include "ScratchDirectory.hpp"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// Gives a test case its own copies of the documents it uses. relocate walks through the inputs and
// passes document URLs to place, which copies the file into the directory and remembers the new
// URL in placed_. Because of that memory, a document named in several inputs stays one document
// after the move. The directory lives exactly as long as the object, so the relocated inputs must
// not be used after its destruction.
std::string nameOf(const std::string& url) {
  const std::string::size_type slash = url.rfind('/');
  return slash == std::string::npos ? url : url.substr(slash + 1);
}

}  // namespace

ScratchDirectory::ScratchDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/vantor-xquts-XXXXXX";
  // mkdtemp writes the final name over the X characters, so it needs a writable, terminated
  // buffer. If it fails, path_ stays empty, and place and the destructor take that as the sign to
  // do nothing.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) != nullptr) path_ = buffer.data();
}

ScratchDirectory::~ScratchDirectory() {
  if (path_.empty()) return;
  std::error_code ignored;
  // The error_code overload reports a failed removal through its argument instead of throwing from
  // a destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDirectory::filePath(const std::string& url) {
  const std::string scheme = "file://";
  if (url.compare(0, scheme.size(), scheme) != 0) return std::string();
  std::string path;
  for (std::size_t i = scheme.size(); i < url.size(); ++i) {
    // Both characters after the percent sign must exist and be hex digits, which also keeps
    // std::stoi from throwing. "%20" becomes a space, while "%zz" or a final "%4" is copied as it
    // stands.
    if (url[i] == '%' && i + 2 < url.size() && std::isxdigit(static_cast<unsigned char>(url[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(url[i + 2]))) {
      path += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      path += url[i];
    }
  }
  return path;
}

std::string ScratchDirectory::place(const std::string& url) {
  const std::string source = filePath(url);
  if (source.empty() || path_.empty()) return url;
  const auto found = placed_.find(url);
  if (found != placed_.end()) return found->second;
  // Two sources of one name keep apart by a number.
  std::string name = nameOf(source);
  for (int i = 1; std::filesystem::exists(path_ + "/" + name); ++i) name = std::to_string(i) + "-" + nameOf(source);
  const std::string target = path_ + "/" + name;
  std::error_code ignored;
  if (std::filesystem::is_regular_file(source)) std::filesystem::copy_file(source, target, ignored);
  const std::string copied = "file://" + target;
  placed_[url] = copied;
  return copied;
}

TestCaseInputs ScratchDirectory::relocate(const TestCaseInputs& inputs) {
  TestCaseInputs moved = inputs;
  if (!moved.contextItem.empty()) moved.contextItem = place(moved.contextItem);
  for (auto& entry : moved.documentVariables) entry.second = place(entry.second);
  // A value that names a collection must keep matching that collection's key, and the keys are not
  // changed below, so it is left alone.
  for (auto& entry : moved.uriVariables)
    if (inputs.collections.count(entry.second) == 0) entry.second = place(entry.second);
  for (auto& entry : moved.collections)
    for (std::string& url : entry.second) url = place(url);
  for (std::string& url : moved.defaultCollection) url = place(url);
  // The URL is the key of this map and keys cannot be changed in place, so the map is built anew.
  // For a URL already placed above, place returns the same copy, so the schema stays tied to the
  // document the case reads.
  moved.documentSchemas.clear();
  for (const auto& entry : inputs.documentSchemas) moved.documentSchemas[place(entry.first)] = entry.second;
  return moved;
}
