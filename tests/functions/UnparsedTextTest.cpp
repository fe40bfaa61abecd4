// fn:unparsed-text: resources from files, URLs and an entity resolver, their
// encodings, and the errors for what cannot be read.
#include <vantor/context/DynamicContext.hpp>
#include <vantor/schema/DocumentCacheImpl.hpp>

#include "functions/LibraryFunctionTest.hpp"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/BinMemInputStream.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLString.hpp>

#include <filesystem>
#include <map>
#include <string>

XERCES_CPP_NAMESPACE_USE

namespace {

using vt::Args;
using vt::B;

/// Bytes in memory whose stream reports a media type, as a server would.
class ServedSource : public InputSource {
public:
  ServedSource(std::string bytes, const char16_t* contentType) : bytes_(std::move(bytes)), contentType_(contentType) {}
  BinInputStream* makeStream() const override {
    class Stream : public BinMemInputStream {
    public:
      Stream(const std::string& bytes, const XMLCh* contentType)
        : BinMemInputStream(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), BufOpt_Reference),
          contentType_(contentType) {}
      const XMLCh* getContentType() const override { return contentType_; }

    private:
      const XMLCh* contentType_;
    };
    return new Stream(bytes_, contentType_.c_str());
  }

private:
  std::string bytes_;
  std::u16string contentType_;
};

/// Answers the system ids it knows, with or without a media type, and notes what it was asked.
class Resolver : public XMLEntityResolver {
public:
  struct Resource {
    std::string bytes;
    const char16_t* contentType;
  };
  std::map<std::u16string, Resource> resources;
  std::vector<std::string> asked;

  InputSource* resolveEntity(XMLResourceIdentifier* resource) override {
    asked.push_back(vt::utf8(resource->getSystemId()) + "|" + vt::utf8(resource->getBaseURI()));
    const auto found = resources.find(vt::u16(resource->getSystemId()));
    if (found == resources.end()) return nullptr;
    if (found->second.contentType == nullptr) {
      return new MemBufInputSource(reinterpret_cast<const XMLByte*>(found->second.bytes.data()),
                                   found->second.bytes.size(), u"mem:resource", false);
    }
    return new ServedSource(found->second.bytes, found->second.contentType);
  }
};

class UnparsedTextTest : public vt::LibraryFunctionTest {
protected:
  UnparsedTextTest() : LibraryFunctionTest(level3) {
    // The XML probe parses with the real document cache.
    dynamic->setDocumentCache(new DocumentCacheImpl(XMLPlatformUtils::fgMemoryManager));
  }

  static std::string directory() { return std::filesystem::absolute(vt::dataPath("functions")).string(); }
  static std::string fileURI(const std::string& name) { return "file://" + directory() + "/" + name; }

  /// The text of unparsed-text(href) or unparsed-text(href, encoding), in UTF-8.
  std::string read(const std::string& href, const char* encoding = nullptr) {
    Args args{build.string(href.c_str())};
    if (encoding != nullptr) args.push_back(build.string(encoding));
    const Texts items = evalCall("unparsed-text", args);
    return items.size() == 1 ? items.front() : "<" + std::to_string(items.size()) + " items>";
  }
  std::string codeOf(const std::string& href, const char* encoding = nullptr) {
    return vt::errorCode([&] { read(href, encoding); });
  }
};

TEST_F(UnparsedTextTest, LocalFilesAndTheirEncodings) {
  EXPECT_EQ(read(fileURI("utf8.txt")), "caf\xC3\xA9 \xE2\x98\xBA\n");
  EXPECT_EQ(read(fileURI("latin1.txt"), "ISO-8859-1"), "caf\xC3\xA9\n");
  EXPECT_EQ(read(fileURI("crlf.txt")), "one\r\ntwo\r\n");
  // A path that is no URL is read from the file system.
  EXPECT_EQ(read(directory() + "/crlf.txt"), "one\r\ntwo\r\n");
  EXPECT_EQ(evalCall("unparsed-text", {build.sequence()}), Texts{});

  const std::string base = "file://" + directory() + "/";
  context.setBaseURI(std::u16string(base.begin(), base.end()).c_str());
  dynamic.reset(context.createDynamicContext(XMLPlatformUtils::fgMemoryManager));
  EXPECT_EQ(read("crlf.txt"), "one\r\ntwo\r\n");
}

TEST_F(UnparsedTextTest, WhatCannotBeReadRaises) {
  EXPECT_EQ(vt::errorReason([&] { read("http://[bad"); }),
            "The argument to fn:unparsed-text() is not a valid URI [err:FOUT1170]");
  const std::string missing = codeOf(fileURI("no-such-file.txt"));
  EXPECT_TRUE(missing == "FOUT1170" || missing == "FOUT1190") << missing;
  // Latin-1 bytes are no UTF-8.
  EXPECT_EQ(codeOf(fileURI("latin1.txt")), "FOUT1190");
  EXPECT_EQ(codeOf(fileURI("utf8.txt"), "no-such-encoding"), "FOUT1190");
  const vt::RaisedError control = vt::raised([&] { read(fileURI("control.txt")); });
  EXPECT_EQ(control.code, "FOUT1190");
  EXPECT_NE(control.reason.find("control.txt"), std::string::npos) << control.reason;
}

TEST_F(UnparsedTextTest, AnEntityResolverSuppliesTheBytes) {
  Resolver resolver;
  resolver.resources[u"urn:latin"] = {"caf\xe9", nullptr};
  resolver.resources[u"urn:xml"] = {"<?xml version='1.0' encoding='ISO-8859-1'?><a>caf\xe9</a>", u"Text/XML"};
  resolver.resources[u"urn:xhtml"] = {"<?xml version='1.0' encoding='ISO-8859-1'?><a>\xe9</a>",
                                      u"application/xhtml+xml; charset=UTF-8"};
  resolver.resources[u"urn:utf16"] = {std::string("a\0b\0", 4), u"text/plain; charset=UTF-16LE"};
  resolver.resources[u"urn:broken-xml"] = {"caf\xc3\xa9 <", u"text/xml; charset=UTF-8"};
  dynamic->setXMLEntityResolver(&resolver);

  EXPECT_EQ(read("urn:latin", "ISO-8859-1"), "caf\xC3\xA9");
  // The declaration of an XML resource wins over the encoding the call names.
  EXPECT_EQ(read("urn:xml", "UTF-8"), "<?xml version='1.0' encoding='ISO-8859-1'?><a>caf\xC3\xA9</a>");
  EXPECT_EQ(read("urn:xhtml"), "<?xml version='1.0' encoding='ISO-8859-1'?><a>\xC3\xA9</a>");
  EXPECT_EQ(read("urn:utf16"), "ab");
  // A probe that fails leaves the charset of the media type.
  EXPECT_EQ(read("urn:broken-xml"), "caf\xC3\xA9 <");
  EXPECT_EQ(resolver.asked.front(), "urn:latin|");
}

}  // namespace
