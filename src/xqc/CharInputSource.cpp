/*
 * Feeds text held in memory to the Xerces parser: the source makes streams over one text, and each
 * stream copies bytes out until none remain.
 */
#include "CharInputSource.hpp"

#include <xercesc/util/PlatformUtils.hpp>

#include <cstring>

XERCES_CPP_NAMESPACE_USE

CharInputStream::CharInputStream(const char* text) : at_(text), remaining_(std::strlen(text)) {}

XMLSize_t CharInputStream::readBytes(XMLByte* toFill, XMLSize_t maxToRead) {
  // With 5 bytes left and room for 3, successive calls return 3, 2, then 0, which ends the input.
  const XMLSize_t n = maxToRead < remaining_ ? maxToRead : remaining_;
  std::memcpy(toFill, at_, n);
  at_ += n;
  remaining_ -= n;
  delivered_ += n;
  return n;
}

CharInputSource::CharInputSource(const char* text) : InputSource(XMLPlatformUtils::fgMemoryManager), text_(text) {}

BinInputStream* CharInputSource::makeStream() const {
  return new (getMemoryManager()) CharInputStream(text_);
}
