// XQC input: a C file read from where it stands, neither rewound nor closed.
#pragma once

#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/BinInputStream.hpp>

#include <cstdint>
#include <cstdio>

class FileInputStream : public XERCES_CPP_NAMESPACE::BinInputStream {
public:
  explicit FileInputStream(std::FILE* file) : file_(file) {}
  XMLFilePos curPos() const override { return delivered_; }
  XMLSize_t readBytes(XMLByte* toFill, XMLSize_t maxToRead) override;
  const XMLCh* getContentType() const override { return nullptr; }

private:
  // Shared with the source and its other streams, so a second stream goes on where the first
  // stopped reading.
  std::FILE* file_;
  // Starts at zero for each stream, whatever the file's own offset was.
  std::uint64_t delivered_ = 0;
};

class FileInputSource : public XERCES_CPP_NAMESPACE::InputSource {
public:
  explicit FileInputSource(std::FILE* file);
  XERCES_CPP_NAMESPACE::BinInputStream* makeStream() const override;

private:
  // Must stay open for as long as a stream made here is read.
  std::FILE* file_;
};
