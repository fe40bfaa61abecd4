// A directory of its own for one update test case: copies of the documents
// its states read and change, so that the suite itself is never written.
#pragma once

#include <vantor/harness/CatalogTestRunner.hpp>

#include <map>
#include <string>

/// Made empty under the temporary directory and removed with everything in
/// it when destroyed. Each file: URL given to it is copied in once (a file
/// that does not exist, such as a target of fn:put, is only given a place,
/// so fn:put of the URI a case binds writes there).
class ScratchDirectory {
public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  /// False when the directory could not be made.
  bool isReady() const { return !path_.empty(); }
  /// The inputs with every document URL replaced by its copy's URL.
  TestCaseInputs relocate(const TestCaseInputs& inputs);

  /// The local path of a file: URL (percent escapes decoded); empty for another scheme.
  static std::string filePath(const std::string& url);

private:
  std::string place(const std::string& url);

  std::string path_;
  /// Original URL to the URL of its copy.
  std::map<std::string, std::string> placed_;
};
