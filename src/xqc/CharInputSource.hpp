// XQC input: NUL-terminated 8-bit text in memory, not copied.
#pragma once

#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/BinInputStream.hpp>

#include <cstdint>

class CharInputStream : public XERCES_CPP_NAMESPACE::BinInputStream {
public:
  explicit CharInputStream(const char* text);
  XMLFilePos curPos() const override { return delivered_; }
  XMLSize_t readBytes(XMLByte* toFill, XMLSize_t maxToRead) override;
  const XMLCh* getContentType() const override { return nullptr; }

private:
  // Next byte to hand out; the stream points into the caller's text, which must outlive it.
  const char* at_;
  XMLSize_t remaining_;
  // Bytes handed out so far; together with remaining_ it adds up to the text's length.
  std::uint64_t delivered_ = 0;
};

class CharInputSource : public XERCES_CPP_NAMESPACE::InputSource {
public:
  explicit CharInputSource(const char* text);
  XERCES_CPP_NAMESPACE::BinInputStream* makeStream() const override;

private:
  // Never advanced, so each stream made here starts at the beginning again.
  const char* text_;
};
