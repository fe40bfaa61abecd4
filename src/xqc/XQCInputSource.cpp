/*
 * Feeds an application's XQC stream to Xerces. The source owns the stream and the failure flag,
 * and the input streams it makes only refer to both, so the source must outlive them.
 */
#include "XQCInputSource.hpp"

#include <xercesc/util/PlatformUtils.hpp>

#include <limits>

XERCES_CPP_NAMESPACE_USE

XMLSize_t BinXQCInputStream::readBytes(XMLByte* toFill, XMLSize_t maxToRead) {
  // Zero tells Xerces the input has ended.
  if (stream_->read == nullptr) return 0;
  // XQC takes an `unsigned int` length, so a larger request is cut down instead of wrapping to a
  // small number.
  const unsigned int length = maxToRead > std::numeric_limits<unsigned int>::max()
                                  ? std::numeric_limits<unsigned int>::max()
                                  : static_cast<unsigned int>(maxToRead);
  const int n = stream_->read(stream_, toFill, length);
  if (n < 0) {
    failed_ = true;
    return 0;
  }
  // An answer past the buffer cannot be taken as a length either.
  const XMLSize_t got = static_cast<XMLSize_t>(n) > maxToRead ? maxToRead : static_cast<XMLSize_t>(n);
  delivered_ += got;
  return got;
}

XQCInputSource::XQCInputSource(XQC_InputStream* stream)
  : InputSource(XMLPlatformUtils::fgMemoryManager), stream_(stream) {}

XQCInputSource::~XQCInputSource() {
  if (stream_->free != nullptr) stream_->free(stream_);
}

BinInputStream* XQCInputSource::makeStream() const {
  // A second call would not start again: both would read on from the same application stream.
  return new (getMemoryManager()) BinXQCInputStream(stream_, failed_);
}
