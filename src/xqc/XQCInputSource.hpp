// XQC input: the application's stream, which the source owns and frees once.
#pragma once

#include <vantor/xqc/xqc.h>

#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/BinInputStream.hpp>

#include <cstdint>

class BinXQCInputStream : public XERCES_CPP_NAMESPACE::BinInputStream {
public:
  BinXQCInputStream(XQC_InputStream* stream, bool& failed) : stream_(stream), failed_(failed) {}
  XMLFilePos curPos() const override { return delivered_; }
  /// A negative answer of the application's `read` ends the input and marks it failed.
  XMLSize_t readBytes(XMLByte* toFill, XMLSize_t maxToRead) override;
  const XMLCh* getContentType() const override { return nullptr; }

private:
  XQC_InputStream* stream_;
  bool& failed_;
  std::uint64_t delivered_ = 0;
};

class XQCInputSource : public XERCES_CPP_NAMESPACE::InputSource {
public:
  /// Takes `stream` over: its `free` is called by the destructor. The
  /// stream's encoding is for the caller to set.
  explicit XQCInputSource(XQC_InputStream* stream);
  ~XQCInputSource() override;
  XQCInputSource(const XQCInputSource&) = delete;
  XQCInputSource& operator=(const XQCInputSource&) = delete;

  XERCES_CPP_NAMESPACE::BinInputStream* makeStream() const override;
  /// Whether the application's `read` answered below zero.
  const bool& failed() const { return failed_; }

private:
  XQC_InputStream* stream_;
  mutable bool failed_ = false;
};
