// Resources read whole stop at the configured size, so /dev/zero or a huge
// file gives a coded error instead of exhausting memory.
#include <vantor/schema/SizeLimitedSource.hpp>

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/memory/AutoDelete.hpp>

#include <xercesc/util/BinFileInputStream.hpp>
#include <xercesc/util/XMLException.hpp>

#include <string>

XERCES_CPP_NAMESPACE_USE

namespace {

[[noreturn]] void tooLarge(const XMLCh* systemId, std::uint64_t limit, const XMLCh* code) {
  const std::string digits = std::to_string(limit);
  std::u16string reason = u"The resource \"" + std::u16string(systemId != nullptr ? systemId : u"") +
                          u"\" is larger than the limit of " + std::u16string(digits.begin(), digits.end()) +
                          u" bytes [err:" + code + u"]";
  VANTOR_RAISE(XMLParseException, u"SizeLimitedSource", reason.c_str(), nullptr);
}

class LimitedStream : public BinInputStream {
public:
  LimitedStream(BinInputStream* inner, const XMLCh* systemId, std::uint64_t limit, const XMLCh* code)
    : inner_(inner), systemId_(systemId), limit_(limit), code_(code) {}
  XMLFilePos curPos() const override { return inner_->curPos(); }
  // The byte past the limit is read but not given: the error comes at the
  // next read, never from the first one, which Xerces-C makes while it
  // constructs a reader that an exception would leave half made.
  XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override {
    if (read_ > limit_) tooLarge(systemId_, limit_, code_);
    const std::uint64_t room = limit_ + 1 - read_;
    const XMLSize_t read = inner_->readBytes(toFill, room < maxToRead ? static_cast<XMLSize_t>(room) : maxToRead);
    read_ += read;
    if (read_ <= limit_) return read;
    // Giving nothing would read as the end of the resource.
    if (read == 1) tooLarge(systemId_, limit_, code_);
    return read - 1;
  }
  const XMLCh* getContentType() const override { return inner_->getContentType(); }
  const XMLCh* getEncoding() const override { return inner_->getEncoding(); }

private:
  AutoDelete<BinInputStream> inner_;
  const XMLCh* systemId_;
  std::uint64_t limit_;
  const XMLCh* code_;
  std::uint64_t read_ = 0;
};

}  // namespace

SizeLimitedSource::SizeLimitedSource(InputSource& inner, std::uint64_t limit, const XMLCh* code)
  : InputSource(inner.getSystemId(), inner.getPublicId()), inner_(inner), limit_(limit), code_(code) {
  if (inner.getEncoding() != nullptr) setEncoding(inner.getEncoding());
  setIssueFatalErrorIfNotFound(inner.getIssueFatalErrorIfNotFound());
}

SizeLimitedSource::~SizeLimitedSource() = default;

BinInputStream* SizeLimitedSource::makeStream() const {
  return limit(inner_.makeStream(), getSystemId(), limit_, code_);
}

BinInputStream* SizeLimitedSource::limit(BinInputStream* stream, const XMLCh* systemId, std::uint64_t limit,
                                         const XMLCh* code) {
  if (stream == nullptr) return nullptr;
  AutoDelete<BinInputStream> owned(stream);
  // A file says its size: a huge one is refused before a byte is read.
  if (const auto* file = dynamic_cast<const BinFileInputStream*>(stream)) {
    XMLFilePos size = 0;
    try {
      size = file->getSize();
    } catch (const XMLException&) {
      // A pipe or a terminal has no size to tell: only the count of bytes read holds it.
    }
    if (size > limit) tooLarge(systemId, limit, code);
  }
  return new LimitedStream(owned.release(), systemId, limit, code);
}
