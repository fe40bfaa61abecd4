// Writing DOM nodes to local files without ever leaving a half-written target.
#include "DocumentFile.hpp"

#include <vantor/dom-api/VantorImplementation.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/utils/UTF8Str.hpp>
#include <vantor/utils/XStr.hpp>

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMLSOutput.hpp>
#include <xercesc/dom/DOMLSSerializer.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/framework/XMLFormatter.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/util/XMLUri.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh kOperation[] = u"XercesURIResolver::putDocument";

[[noreturn]] void raiseBadURI(const XMLCh* uri) {
  const std::u16string reason =
      u"Unable to re-write document - bad document URI \"" + std::u16string(uri != nullptr ? uri : u"") + u"\"";
  VANTOR_RAISE(ASTException, kOperation, reason.c_str(), nullptr);
}

std::u16string systemReason(int error) {
  return std::u16string(XStr(std::strerror(error)).str());
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/// The bytes a per-cent escaped path denotes; an escape that is not two hex
/// digits stays as written.
bool decodePath(const std::string& escaped, std::string& path) {
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] != '%') {
      path += escaped[i];
      continue;
    }
    if (i + 2 >= escaped.size()) return false;
    const int high = hexValue(escaped[i + 1]);
    const int low = hexValue(escaped[i + 2]);
    if (high < 0 || low < 0) {
      path += '%';
      continue;
    }
    path += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

bool hasControlCharacter(const std::string& path) {
  for (const char c : path)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
  return false;
}

bool isPrefixUndeclaration(const DOMNode* attribute) {
  const XMLCh* value = attribute->getNodeValue();
  return XMLString::equals(attribute->getNamespaceURI(), XMLUni::fgXMLNSURIName) &&
         XMLString::equals(attribute->getPrefix(), XMLUni::fgXMLNSString) && (value == nullptr || *value == 0);
}

/// Whether an element of the tree undeclares a prefix, which only XML 1.1
/// can write. Characters are not looked at: the one kind 1.1 alone could
/// carry, a C0 control, Xerces-C's serialiser refuses in either version.
/// Walked without recursion, elements alone entered.
bool treeNeedsXML11(const DOMNode* root) {
  const DOMNode* node = root;
  while (node != nullptr) {
    const short type = node->getNodeType();
    const DOMNode* child = nullptr;
    if (type == DOMNode::ELEMENT_NODE) {
      if (node->hasAttributes()) {
        const DOMNamedNodeMap* attributes = node->getAttributes();
        for (XMLSize_t i = 0, n = attributes->getLength(); i < n; ++i)
          if (isPrefixUndeclaration(attributes->item(i))) return true;
      }
      child = node->getFirstChild();
    } else if (type == DOMNode::DOCUMENT_NODE) {
      child = node->getFirstChild();
    }
    if (child != nullptr) {
      node = child;
      continue;
    }
    while (node != root && node->getNextSibling() == nullptr) node = node->getParentNode();
    node = node == root ? nullptr : node->getNextSibling();
  }
  return false;
}

/// The store makes every document as XML 1.1; a written one declares 1.0
/// unless it needs 1.1, and the document reads as before afterwards.
class AutoXmlVersion {
public:
  explicit AutoXmlVersion(const DOMNode* node)
    : document_(node->getNodeType() == DOMNode::DOCUMENT_NODE
                    ? const_cast<DOMDocument*>(static_cast<const DOMDocument*>(node))
                    : nullptr),
      saved_(document_ != nullptr && document_->getXmlVersion() != nullptr ? document_->getXmlVersion() : u"") {
    set(XMLUni::fgVersion1_0);
  }
  ~AutoXmlVersion() {
    if (document_ != nullptr && !saved_.empty()) document_->setXmlVersion(saved_.c_str());
  }
  AutoXmlVersion(const AutoXmlVersion&) = delete;
  AutoXmlVersion& operator=(const AutoXmlVersion&) = delete;

  /// Whether a version is chosen at all: only a document declares one.
  bool chooses() const { return document_ != nullptr; }
  void set(const XMLCh* version) {
    if (document_ != nullptr) document_->setXmlVersion(version);
  }

private:
  DOMDocument* document_;
  std::u16string saved_;
};

/// The serialiser's bytes into a file descriptor through a buffer of its
/// own (the serialiser hands over a few bytes at a time); a failed write is
/// kept and reported once the serialiser is done. On the way it looks for
/// what a prefix undeclaration comes out as, ` xmlns:p=""` (an attribute
/// value never holds `""`, but text may), so that only a document whose
/// output shows one is walked for the exact answer.
class DescriptorTarget : public XMLFormatTarget {
public:
  explicit DescriptorTarget(int fd) : fd_(fd), buffer_(new XMLByte[kCapacity]) {}

  void writeChars(const XMLByte* const toWrite, const XMLSize_t count, XMLFormatter* const) override {
    if (count > kCapacity - used_) {
      flush();
      if (count >= kCapacity) {
        look(toWrite, count);
        writeOut(toWrite, count);
        return;
      }
    }
    std::memcpy(buffer_.get() + used_, toWrite, count);
    used_ += count;
  }
  void flush() override {
    look(buffer_.get(), used_);
    writeOut(buffer_.get(), used_);
    used_ = 0;
  }

  int error() const { return error_; }
  /// Whether the bytes so far may hold a prefix undeclaration.
  bool mayUndeclare() const { return mayUndeclare_; }
  /// Starts again at the beginning of the (emptied) file.
  void restart() {
    used_ = 0;
    error_ = 0;
    tailLength_ = 0;
    mayUndeclare_ = false;
  }

private:
  static constexpr std::size_t kCapacity = 1 << 16;
  // What is kept of the bytes before a chunk, and the longest name looked back over.
  static constexpr std::size_t kTail = 256;

  /// The byte `back` places before `at` in the stream: in `chunk`, else in
  /// the tail of the chunks before; -1 past what is kept.
  int before(const XMLByte* chunk, std::size_t at, std::size_t back) const {
    if (back <= at) return chunk[at - back];
    back -= at;
    return back <= tailLength_ ? tail_[tailLength_ - back] : -1;
  }

  /// Marks the stream when the empty attribute value `=""` at `equals`
  /// follows a name that starts with `xmlns:`, or one too long to see.
  void suspect(const XMLByte* chunk, std::size_t equals) {
    static const char kPrefix[] = " xmlns:";
    std::size_t back = 1;
    int c = before(chunk, equals, back);
    while (c >= 0 && c != ' ' && c != '<' && c != '\n' && c != '\t' && c != '\r' && back < kTail)
      c = before(chunk, equals, ++back);
    if (c < 0 || back == kTail) {
      mayUndeclare_ = true;
      return;
    }
    // `back` places the byte before the name: " xmlns:" must start there.
    for (std::size_t i = 0; i + 1 < sizeof kPrefix; ++i)
      if (back <= i || before(chunk, equals, back - i) != kPrefix[i]) return;
    mayUndeclare_ = true;
  }

  void look(const XMLByte* chunk, std::size_t count) {
    if (mayUndeclare_ || count == 0) return;
    // An `=""` split between this chunk and the one before counts as seen.
    const auto at = [&](std::size_t i, std::size_t k) -> int {
      return i < k ? tail_[tailLength_ - k + i] : chunk[i - k];
    };
    for (std::size_t k = 1; k <= 2 && k <= tailLength_ && 3 - k <= count; ++k)
      if (at(0, k) == '=' && at(1, k) == '"' && at(2, k) == '"') mayUndeclare_ = true;
    const XMLByte* next = chunk;
    const XMLByte* const end = chunk + count;
    while (!mayUndeclare_ && end - next >= 3) {
      next = static_cast<const XMLByte*>(std::memchr(next, '=', static_cast<std::size_t>(end - next - 2)));
      if (next == nullptr) break;
      if (next[1] == '"' && next[2] == '"') suspect(chunk, static_cast<std::size_t>(next - chunk));
      ++next;
    }
    keepTail(chunk, count);
  }

  void keepTail(const XMLByte* chunk, std::size_t count) {
    if (count >= kTail) {
      std::memcpy(tail_, chunk + count - kTail, kTail);
      tailLength_ = kTail;
      return;
    }
    const std::size_t kept = std::min(tailLength_, kTail - count);
    std::memmove(tail_, tail_ + tailLength_ - kept, kept);
    std::memcpy(tail_ + kept, chunk, count);
    tailLength_ = kept + count;
  }

  void writeOut(const XMLByte* at, XMLSize_t left) {
    while (left > 0 && error_ == 0) {
      const ssize_t written = ::write(fd_, at, left);
      if (written < 0) {
        if (errno != EINTR) error_ = errno;
        continue;
      }
      at += written;
      left -= static_cast<XMLSize_t>(written);
    }
  }

  int fd_;
  int error_ = 0;
  std::unique_ptr<XMLByte[]> buffer_;
  std::size_t used_ = 0;
  XMLByte tail_[kTail];
  std::size_t tailLength_ = 0;
  bool mayUndeclare_ = false;
};

template <typename T>
struct Releaser {
  void operator()(T* object) const { object->release(); }
};

/// Closes the descriptor and removes the file unless kept.
class TemporaryFile {
public:
  TemporaryFile(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!kept_) ::unlink(name_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  /// Closes; the system's error number, or 0. No fsync: a failed or killed
  /// write never touches the target, and the rename is the filesystem's to
  /// order after the data (ext4 and others do for a rename over a file).
  int finish() {
    int error = ::close(fd_) != 0 ? errno : 0;
    fd_ = -1;
    return error;
  }
  std::string keep() {
    kept_ = true;
    return name_;
  }

private:
  int fd_;
  std::string name_;
  bool kept_ = false;
};

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

/// Writes `node` through `serializer` into `target`; raises on any failure.
void serialise(DOMLSSerializer* serializer, const DOMNode* node, DOMLSOutput* output, DescriptorTarget& target,
               const std::u16string& text) {
  bool written = false;
  try {
    written = serializer->write(node, output);
  } catch (const DOMException& e) {
    DocumentFile::raiseWriteFailure(text, e.getMessage() != nullptr ? e.getMessage() : u"");
  } catch (const XMLException& e) {
    DocumentFile::raiseWriteFailure(text, e.getMessage() != nullptr ? e.getMessage() : u"");
  }
  target.flush();
  if (target.error() != 0) DocumentFile::raiseWriteFailure(text, systemReason(target.error()));
  if (!written) DocumentFile::raiseWriteFailure(text, u"");
}

}  // namespace

bool DocumentFile::resolve(const XMLCh* uri, std::string& path, std::u16string& text) {
  std::unique_ptr<XMLUri> parsed;
  try {
    parsed.reset(new XMLUri(uri, XMLPlatformUtils::fgMemoryManager));
  } catch (const XMLException&) {
    raiseBadURI(uri);
  }
  if (parsed->getScheme() == nullptr || XMLString::compareIString(parsed->getScheme(), u"file") != 0) return false;
  const XMLCh* host = parsed->getHost();
  if (host != nullptr && *host != 0 && !XMLString::equals(host, u"localhost")) raiseBadURI(uri);
  // A drive letter (file:///C:/a) names nothing here: the path stays absolute.
  if (!decodePath(UTF8Str(parsed->getPath()).str(), path) || hasControlCharacter(path) || path.empty() ||
      path[0] != '/')
    raiseBadURI(uri);
  text = parsed->getUriText();
  return true;
}

void DocumentFile::raiseWriteFailure(const std::u16string& text, const std::u16string& cause) {
  const std::u16string reason = u"Writing to URI \"" + text + u"\" failed" + (cause.empty() ? u"." : u": " + cause);
  VANTOR_RAISE(ASTException, kOperation, reason.c_str(), nullptr);
}

void DocumentFile::checkDirectory(const std::string& path, const std::u16string& text) {
  struct stat status;
  const std::string directory = directoryOf(path);
  if (::stat(directory.c_str(), &status) != 0) raiseWriteFailure(text, systemReason(errno));
  if (!S_ISDIR(status.st_mode)) raiseWriteFailure(text, systemReason(ENOTDIR));
  if (::access(directory.c_str(), W_OK) != 0) raiseWriteFailure(text, systemReason(errno));
  if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) raiseWriteFailure(text, systemReason(EISDIR));
}

std::string DocumentFile::writeTemporary(const DOMNode* node, const std::string& destination, const std::u16string& text) {
  const std::string path = realTarget(destination);
  std::string name = directoryOf(path) + "/." + path.substr(path.rfind('/') + 1) + ".XXXXXX";
  const int fd = ::mkstemp(&name[0]);
  if (fd < 0) raiseWriteFailure(text, systemReason(errno));
  TemporaryFile file(fd, name);
  // mkstemp makes the file private: a replaced file keeps its mode, a new one
  // is as readable as any other new file.
  struct stat status;
  if (::stat(path.c_str(), &status) == 0) {
    ::fchmod(fd, status.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }

  DOMImplementation* implementation = VantorImplementation::getDOMImplementationImpl();
  const std::unique_ptr<DOMLSSerializer, Releaser<DOMLSSerializer>> serializer(
      implementation->createLSSerializer(XMLPlatformUtils::fgMemoryManager));
  const std::unique_ptr<DOMLSOutput, Releaser<DOMLSOutput>> output(
      implementation->createLSOutput(XMLPlatformUtils::fgMemoryManager));
  DescriptorTarget target(fd);
  output->setByteStream(&target);
  AutoXmlVersion version(node);
  serialise(serializer.get(), node, output.get(), target, text);
  // Only XML 1.1 writes a prefix undeclaration: a document whose output
  // may show one is walked, and written again as 1.1 when it holds one.
  if (version.chooses() && target.mayUndeclare() && treeNeedsXML11(node)) {
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) raiseWriteFailure(text, systemReason(errno));
    target.restart();
    version.set(XMLUni::fgVersion1_1);
    serialise(serializer.get(), node, output.get(), target, text);
  }
  if (const int error = file.finish()) raiseWriteFailure(text, systemReason(error));
  return file.keep();
}

std::string DocumentFile::realTarget(const std::string& path) {
  struct stat status;
  if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  const std::string resolved(real);
  std::free(real);
  return resolved;
}

std::u16string DocumentFile::replace(const std::string& temporary, const std::string& target) {
  const std::string path = realTarget(target);
  if (::rename(temporary.c_str(), path.c_str()) == 0) return std::u16string();
  const int error = errno;
  ::unlink(temporary.c_str());
  return systemReason(error);
}

void DocumentFile::discard(const std::string& temporary) {
  ::unlink(temporary.c_str());
}
