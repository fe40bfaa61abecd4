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

/// A character XML 1.0 cannot carry, even as a reference. Names only XML
/// 1.1 allows are not looked for.
bool needsXML11(const XMLCh* text) {
  for (; text != nullptr && *text != 0; ++text)
    if (*text < 0x20 && *text != 0x9 && *text != 0xA && *text != 0xD) return true;
  return false;
}

bool isPrefixUndeclaration(const DOMNode* attribute) {
  const XMLCh* value = attribute->getNodeValue();
  return XMLString::equals(attribute->getNamespaceURI(), XMLUni::fgXMLNSURIName) &&
         XMLString::equals(attribute->getPrefix(), XMLUni::fgXMLNSString) && (value == nullptr || *value == 0);
}

bool treeNeedsXML11(const DOMNode* node) {
  std::vector<const DOMNode*> pending{node};
  while (!pending.empty()) {
    const DOMNode* at = pending.back();
    pending.pop_back();
    if (at->getNodeType() != DOMNode::ELEMENT_NODE && at->getNodeType() != DOMNode::DOCUMENT_NODE) {
      if (needsXML11(at->getNodeValue())) return true;
      continue;
    }
    if (const DOMNamedNodeMap* attributes = at->getAttributes())
      for (XMLSize_t i = 0; i < attributes->getLength(); ++i) {
        const DOMNode* attribute = attributes->item(i);
        if (needsXML11(attribute->getNodeValue()) || isPrefixUndeclaration(attribute)) return true;
      }
    for (const DOMNode* child = at->getFirstChild(); child != nullptr; child = child->getNextSibling())
      pending.push_back(child);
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
    if (document_ != nullptr)
      document_->setXmlVersion(treeNeedsXML11(node) ? XMLUni::fgVersion1_1 : XMLUni::fgVersion1_0);
  }
  ~AutoXmlVersion() {
    if (document_ != nullptr && !saved_.empty()) document_->setXmlVersion(saved_.c_str());
  }
  AutoXmlVersion(const AutoXmlVersion&) = delete;
  AutoXmlVersion& operator=(const AutoXmlVersion&) = delete;

private:
  DOMDocument* document_;
  std::u16string saved_;
};

/// The serialiser's bytes into a file descriptor through a buffer of its
/// own (the serialiser hands over a few bytes at a time); a failed write is
/// kept and reported once the serialiser is done.
class DescriptorTarget : public XMLFormatTarget {
public:
  explicit DescriptorTarget(int fd) : fd_(fd) { buffer_.reserve(kCapacity); }

  void writeChars(const XMLByte* const toWrite, const XMLSize_t count, XMLFormatter* const) override {
    if (buffer_.size() + count > kCapacity) flush();
    if (count >= kCapacity) {
      writeOut(toWrite, count);
      return;
    }
    buffer_.append(reinterpret_cast<const char*>(toWrite), count);
  }
  void flush() override {
    writeOut(reinterpret_cast<const XMLByte*>(buffer_.data()), buffer_.size());
    buffer_.clear();
  }

  int error() const { return error_; }

private:
  static constexpr std::size_t kCapacity = 1 << 16;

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
  std::string buffer_;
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
  bool written = false;
  try {
    const AutoXmlVersion version(node);
    written = serializer->write(node, output.get());
  } catch (const DOMException& e) {
    raiseWriteFailure(text, e.getMessage() != nullptr ? e.getMessage() : u"");
  } catch (const XMLException& e) {
    raiseWriteFailure(text, e.getMessage() != nullptr ? e.getMessage() : u"");
  }
  target.flush();
  if (target.error() != 0) raiseWriteFailure(text, systemReason(target.error()));
  if (!written) raiseWriteFailure(text, u"");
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
