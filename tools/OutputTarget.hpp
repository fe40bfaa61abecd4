// Where the vantor program writes a result: nothing reaches the destination
// unless the whole query succeeded.
#pragma once

#include <xercesc/framework/XMLFormatter.hpp>

#include <cstdio>
#include <stdexcept>
#include <string>

/// Writing or replacing the output failed; the message names the file and
/// the system's reason.
class OutputError : public std::runtime_error {
public:
  explicit OutputError(const std::string& message) : std::runtime_error(message) {}
};

/// A format target whose bytes are held back until `commit`. Destroying one
/// that was not committed throws its bytes away.
class OutputTarget : public XERCES_CPP_NAMESPACE::XMLFormatTarget {
public:
  ~OutputTarget() override;
  /// Delivers everything written; raises `OutputError`.
  virtual void commit() = 0;
};

/// Output to a named file. A regular file (or a new one) is written as a
/// temporary file in the same directory and renamed over the target on
/// commit, keeping the old file's permissions, so a failure leaves the old
/// file as it was. Anything else that exists (/dev/null, a pipe) is written
/// to directly.
class FileOutput : public OutputTarget {
public:
  /// Raises `OutputError` when the file cannot be created.
  explicit FileOutput(const std::string& path);
  ~FileOutput() override;
  FileOutput(const FileOutput&) = delete;
  FileOutput& operator=(const FileOutput&) = delete;

  void writeChars(const XMLByte* toWrite, XMLSize_t count, XERCES_CPP_NAMESPACE::XMLFormatter* formatter) override;
  void commit() override;

private:
  std::string path_;
  /// Empty when writing straight to `path_`.
  std::string temporary_;
  std::FILE* file_ = nullptr;
  bool committed_ = false;
};

/// Output to standard output, kept in memory (in an unnamed temporary file
/// beyond a few megabytes) until commit. A terminal gets a final line feed.
class StandardOutput : public OutputTarget {
public:
  StandardOutput();
  ~StandardOutput() override;
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  void writeChars(const XMLByte* toWrite, XMLSize_t count, XERCES_CPP_NAMESPACE::XMLFormatter* formatter) override;
  void commit() override;

private:
  std::string memory_;
  std::FILE* spill_ = nullptr;
  bool endsWithLineFeed_ = false;
};
