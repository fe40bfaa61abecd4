// Reading whole byte streams into text: encoding choice and split characters.
#include <vantor/utils/XPath2Utils.hpp>

#include "support/TestSupport.hpp"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/TranscodingException.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

// Feeds in-memory bytes to XPath2Utils::readSource and compares the decoded UTF-16 text. Every
// test but the last wraps its bytes in a ChunkedStream, which caps each read and reports a content
// type, and passes it to read(), which gathers the output in an XMLBuffer. Together the cases fix
// how the encoding is chosen: an explicit name, then the charset of the content type, then UTF-8.
// Bad names and cut characters surface as TranscodingException.
XERCES_CPP_NAMESPACE_USE

namespace {

// Hands out its bytes `chunk` at a time and reports a content type.
class ChunkedStream : public BinInputStream {
public:
  ChunkedStream(std::string bytes, std::size_t chunk, const XMLCh* contentType = nullptr)
    : bytes_(std::move(bytes)), chunk_(chunk), contentType_(contentType) {}
  XMLFilePos curPos() const override { return pos_; }
  XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override {
    // The last term makes n zero once all bytes are out, which is how a BinInputStream signals its
    // end. Three bytes with a chunk of 2 come out as 2, 1, 0.
    const std::size_t n = std::min({chunk_, static_cast<std::size_t>(maxToRead), bytes_.size() - pos_});
    std::memcpy(toFill, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
  }
  const XMLCh* getContentType() const override { return contentType_; }

private:
  std::string bytes_;
  std::size_t chunk_;
  // Not owned: the string must outlive the stream, as the literals passed here do.
  const XMLCh* contentType_;
  std::size_t pos_ = 0;
};

std::u16string read(BinInputStream& stream, const XMLCh* encoding = nullptr, bool sniff = false) {
  XMLBuffer buffer;
  XPath2Utils::readSource(&stream, XMLPlatformUtils::fgMemoryManager, buffer, encoding, sniff);
  // The copy stops at the first zero unit, so decoded text holding U+0000 would come back
  // shortened.
  return buffer.getRawBuffer();
}

TEST(ReadSource, QuotedCharsetOfTheContentType) {
  ChunkedStream stream("caf\xe9", 1024, u"text/plain; charset=\"ISO-8859-1\"");
  EXPECT_EQ(read(stream), u"caf\u00e9");
}

TEST(ReadSource, UnquotedCharsetIsCaseInsensitive) {
  // The semicolon has to end the unquoted value, or "; q=1" would become part of the encoding
  // name.
  ChunkedStream stream("caf\xe9", 1024, u"text/plain;CHARSET=iso-8859-1; q=1");
  EXPECT_EQ(read(stream), u"caf\u00e9");
}

TEST(ReadSource, DefaultsToUtf8) {
  ChunkedStream stream("caf\xc3\xa9", 1024, u"text/plain");
  EXPECT_EQ(read(stream), u"caf\u00e9");
}

TEST(ReadSource, StreamEndingInsideACharacterRaises) {
  // Latin-1 bytes read as UTF-8: é opens a three-byte character that the stream never finishes.
  ChunkedStream stream("caf\xe9\n", 1024);
  bool raised = false;
  try {
    read(stream);
  } catch (const TranscodingException&) {
    raised = true;
  }
  EXPECT_TRUE(raised);
}

TEST(ReadSource, DeclaredEncodingWinsOverContentType) {
  // Read as ISO-8859-1 these bytes would give two characters for \xc3\xa9, so the result shows
  // which name was used.
  ChunkedStream stream("caf\xc3\xa9", 1024, u"text/plain; charset=ISO-8859-1");
  EXPECT_EQ(read(stream, u"UTF-8"), u"caf\u00e9");
}

TEST(ReadSource, XmlProbeFindsUtf16) {
  static const char bytes[] = "\xff\xfe<\0?\0x\0m\0l\0 \0?\0>\0\xe9\0";
  // The explicit length keeps the zero bytes inside the text and drops only the literal's own
  // terminator.
  const std::string text(bytes, sizeof bytes - 1);
  ChunkedStream stream(text, 1024);
  const std::u16string decoded = read(stream, nullptr, true);
  EXPECT_NE(decoded.find(u"<?xml ?>\u00e9"), std::u16string::npos);
}

TEST(ReadSource, MultiByteCharactersSplitAcrossReads) {
  std::string text;
  for (int i = 0; i < 700; ++i) text += "\xe2\x82\xac";  // the euro sign, three bytes
  // Chunks of 1 and 2 never hold a whole character; 1000 and 1024 both leave one byte over after
  // 333 and 341 characters.
  for (std::size_t chunk : {1u, 2u, 1000u, 1024u}) {
    SCOPED_TRACE(chunk);
    ChunkedStream stream(text, chunk);
    EXPECT_EQ(read(stream), std::u16string(700, u'\u20ac'));
  }
}

TEST(ReadSource, UnknownEncodingRaisesTranscodingException) {
  ChunkedStream byName("x", 1024);
  EXPECT_THROW(read(byName, u"no-such-encoding"), TranscodingException);
  ChunkedStream byCharset("x", 1024, u"text/plain; charset=no-such-charset");
  EXPECT_THROW(read(byCharset), TranscodingException);
}

TEST(ReadSource, InputSourceForm) {
  const char bytes[] = "hello";
  // The length of 5 leaves out the terminator, and the source does not adopt the array.
  MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes), 5, "mem");
  XMLBuffer buffer;
  EXPECT_TRUE(XPath2Utils::readSource(source, XMLPlatformUtils::fgMemoryManager, buffer));
  EXPECT_EQ(std::u16string(buffer.getRawBuffer()), u"hello");
}

}  // namespace
