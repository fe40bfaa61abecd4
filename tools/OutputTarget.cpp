// The vantor program's output files: a temporary file renamed on success, or
// standard output held back until the query has finished.
#include "OutputTarget.hpp"

#include "Interrupt.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Holds a result back until commit is called, so that a failed query does not replace a file or
// print half an answer. FileOutput writes a temporary file beside a regular target and renames it
// over the target; StandardOutput collects bytes in memory and moves to an unnamed file when they
// grow large. While FileOutput's temporary file exists, its name is registered with the interrupt
// code, so a second SIGINT can remove it. The caller writes first and commits once at the end.
XERCES_CPP_NAMESPACE_USE

namespace {

// 8 MiB, or 8388608 bytes; output of exactly this size still stays in memory.
constexpr std::size_t spillThreshold = 8u << 20;

std::string reason(const std::string& what, const std::string& path) {
  return "cannot " + what + " '" + path + "': " + std::strerror(errno);
}

// "out/r.xml" gives "out", "/r.xml" gives "/" and "r.xml" gives ".", so a "/" and a file name can
// follow the result.
std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t newFileMode() {
  // umask can be read only by setting it, so the old mask is put back at once. A mask of 022 gives
  // the mode 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

void writeAll(std::FILE* file, const void* bytes, std::size_t count, const std::string& path) {
  if (count != 0 && std::fwrite(bytes, 1, count, file) != count) throw OutputError(reason("write", path));
}

}  // namespace

OutputTarget::~OutputTarget() = default;

FileOutput::FileOutput(const std::string& path) : path_(path) {
  struct stat status;
  // A link is followed, so the file it names is replaced and the link stays.
  if (lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) path_ = resolved;
  }
  const bool exists = stat(path_.c_str(), &status) == 0;
  // A device or pipe must not be replaced by a rename. temporary_ stays empty on this path, which
  // tells commit and the destructor that there is nothing to rename or remove.
  if (exists && !S_ISREG(status.st_mode)) {
    file_ = std::fopen(path_.c_str(), "wb");
    if (file_ == nullptr) throw OutputError(reason("open", path));
    return;
  }
  // Renaming would replace a file the user may not write to.
  if (exists && access(path_.c_str(), W_OK) != 0) throw OutputError(reason("write", path));
  // The same directory keeps both names on one file system, which rename requires. mkstemp
  // replaces the X's in place, so `name` holds the real name afterwards.
  std::string name = directoryOf(path_) + "/." + baseNameOf(path_) + ".XXXXXX";
  const int fd = mkstemp(&name[0]);
  if (fd < 0) throw OutputError(reason("create a temporary file beside", path));
  temporary_ = name;
  setFileToRemoveOnInterrupt(temporary_.c_str());
  // mkstemp makes the file readable and writable by its owner only, so the old file's mode, or
  // that of an ordinary new file, is set here.
  fchmod(fd, exists ? (status.st_mode & 07777) : newFileMode());
  file_ = fdopen(fd, "wb");
  if (file_ == nullptr) {
    // A constructor that throws gets no destructor call, so the descriptor and the temporary file
    // are given up by hand.
    close(fd);
    unlink(temporary_.c_str());
    setFileToRemoveOnInterrupt(nullptr);
    throw OutputError(reason("write", path));
  }
}

// Also cleans up after a commit that threw: committed_ is still false then, so the temporary file
// goes.
FileOutput::~FileOutput() {
  if (file_ != nullptr) std::fclose(file_);
  if (!committed_ && !temporary_.empty()) {
    unlink(temporary_.c_str());
    setFileToRemoveOnInterrupt(nullptr);
  }
}

void FileOutput::writeChars(const XMLByte* toWrite, XMLSize_t count, XMLFormatter*) {
  writeAll(file_, toWrite, count, path_);
}

void FileOutput::commit() {
  std::FILE* file = file_;
  // Cleared before fclose, which ends the stream even when it fails; the destructor would
  // otherwise close it a second time.
  file_ = nullptr;
  // Closing flushes the last buffered bytes, so a full disk may show only here. It must succeed
  // before the rename touches the old file.
  if (std::fclose(file) != 0) throw OutputError(reason("write", path_));
  if (temporary_.empty()) {
    committed_ = true;
    return;
  }
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) throw OutputError(reason("replace", path_));
  committed_ = true;
  setFileToRemoveOnInterrupt(nullptr);
}

StandardOutput::StandardOutput() = default;

StandardOutput::~StandardOutput() {
  if (spill_ != nullptr) std::fclose(spill_);
}

void StandardOutput::writeChars(const XMLByte* toWrite, XMLSize_t count, XMLFormatter*) {
  if (count == 0) return;
  endsWithLineFeed_ = toWrite[count - 1] == '\n';
  // Once spill_ exists, later bytes go there even if they are few, which keeps them in order.
  if (spill_ == nullptr && memory_.size() + count <= spillThreshold) {
    memory_.append(reinterpret_cast<const char*>(toWrite), count);
    return;
  }
  if (spill_ == nullptr) {
    spill_ = std::tmpfile();
    if (spill_ == nullptr) throw OutputError(reason("create a temporary file for", "standard output"));
    writeAll(spill_, memory_.data(), memory_.size(), "a temporary file");
    // Swapping with an empty string gives the memory back; clear() may keep the capacity.
    std::string().swap(memory_);
  }
  writeAll(spill_, toWrite, count, "a temporary file");
}

void StandardOutput::commit() {
  if (spill_ == nullptr) {
    writeAll(stdout, memory_.data(), memory_.size(), "standard output");
  } else {
    // C requires a flush or a seek between writing a stream and reading it; the seek also returns
    // to the first byte.
    if (std::fflush(spill_) != 0 || std::fseek(spill_, 0, SEEK_SET) != 0)
      throw OutputError(reason("read back", "a temporary file"));
    char block[1 << 16];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, spill_)) != 0;)
      writeAll(stdout, block, n, "standard output");
  }
  // A shell prompt should not start on the result's last line.
  if (!endsWithLineFeed_ && isatty(STDOUT_FILENO)) writeAll(stdout, "\n", 1, "standard output");
  // stdout is buffered, so a failed write may come to light only at this flush.
  if (std::fflush(stdout) != 0) throw OutputError(reason("write", "standard output"));
}
