/*
 * Feeds an open C file to the Xerces parser: the source makes streams that read from it and count
 * the bytes they deliver.
 */
#include "FileInputSource.hpp"

#include <xercesc/util/PlatformUtils.hpp>

XERCES_CPP_NAMESPACE_USE

XMLSize_t FileInputStream::readBytes(XMLByte* toFill, XMLSize_t maxToRead) {
  const std::size_t n = std::fread(toFill, 1, maxToRead, file_);
  delivered_ += n;
  return n;
}

FileInputSource::FileInputSource(std::FILE* file) : InputSource(XMLPlatformUtils::fgMemoryManager), file_(file) {}

BinInputStream* FileInputSource::makeStream() const {
  return new (getMemoryManager()) FileInputStream(file_);
}
