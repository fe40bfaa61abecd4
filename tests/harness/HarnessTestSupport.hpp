// Helpers for the harness tests: fixture paths and URLs, captured standard streams, temporary files.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace vt {

/// Absolute path of a file under tests/data/harness.
std::string harnessDataPath(const std::string& relative);

/// The file: URL the catalog reader makes of an absolute path.
std::string fileURL(const std::string& absolutePath);

/// A fresh directory for files a test writes; removed with the object.
class TemporaryDirectory {
public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::string& path() const { return path_; }
  /// Writes `bytes` to `name` in the directory and returns the file's path.
  std::string write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;

private:
  std::string path_;
};

/// Redirects a standard stream into a string for the object's life.
class CapturedStream {
public:
  explicit CapturedStream(std::ostream& stream) : stream_(stream), saved_(stream.rdbuf(captured_.rdbuf())) {}
  ~CapturedStream() { stream_.rdbuf(saved_); }
  CapturedStream(const CapturedStream&) = delete;
  CapturedStream& operator=(const CapturedStream&) = delete;

  std::string text() const { return captured_.str(); }

private:
  std::ostream& stream_;
  std::ostringstream captured_;
  std::streambuf* saved_;
};

}  // namespace vt
