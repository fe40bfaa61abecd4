// Text helpers shared by the harness classes: UTF-8 conversion, reading URLs, escaping markup.
#pragma once

#include <xercesc/sax/ErrorHandler.hpp>

#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class XMLURL;
XERCES_CPP_NAMESPACE_END

namespace harness {

/// UTF-8 copy of `text` ("" for null).
std::string utf8(const XMLCh* text);

/// The whole content of the resource at `url`. False when no stream can be
/// opened for it (a missing file, an unusable scheme); `bytes` is then left
/// unchanged.
bool readURL(const XERCES_CPP_NAMESPACE::XMLURL& url, std::string& bytes);
bool readURL(const std::string& url, std::string& bytes);

/// `text` with the markup characters (and, for attribute values, quotes and
/// line breaks) written as references, so a written document reads back the same.
std::string escapeXML(const std::string& text, bool attribute);

/// Keeps the message of the first fatal error of a parse. Without an error
/// handler Xerces-C's parsers stop quietly at a fatal error, leaving a
/// partial document that would be taken for the whole.
class FatalErrorRecorder : public XERCES_CPP_NAMESPACE::ErrorHandler {
public:
  void warning(const XERCES_CPP_NAMESPACE::SAXParseException&) override {}
  void error(const XERCES_CPP_NAMESPACE::SAXParseException&) override {}
  void fatalError(const XERCES_CPP_NAMESPACE::SAXParseException& exception) override;
  void resetErrors() override { failed_ = false; message_.clear(); }

  bool failed() const { return failed_; }
  const std::string& message() const { return message_; }

private:
  bool failed_ = false;
  std::string message_;
};

/// The separator line of the reports.
extern const char* const starLine;

}  // namespace harness
