// Text helpers shared by the harness classes.
#include "HarnessUtils.hpp"

#include <vantor/utils/UTF8Str.hpp>
#include <vantor/utils/XStr.hpp>

#include <xercesc/framework/URLInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLURL.hpp>

#include <memory>

// Converts Xerces text to UTF-8, loads resources into strings, records a parse's first fatal error
// and escapes text for XML output. The string form of readURL() builds an XMLURL and hands over to
// the other; both turn Xerces exceptions into false, except for lack of memory, which is passed
// on.
XERCES_CPP_NAMESPACE_USE

namespace harness {

const char* const starLine = "************************************************************************";

std::string utf8(const XMLCh* text) {
  return UTF8Str(text).str();
}

bool readURL(const XMLURL& url, std::string& bytes) {
  std::string content;
  try {
    URLInputSource source(url);
    std::unique_ptr<BinInputStream> stream(source.makeStream());
    if (!stream) return false;
    XMLByte buffer[16384];
    // readBytes() may return less than the buffer holds; only 0 marks the end.
    for (XMLSize_t n; (n = stream->readBytes(buffer, sizeof buffer)) != 0;)
      content.append(reinterpret_cast<const char*>(buffer), n);
  } catch (const OutOfMemoryException&) {
    throw;
  } catch (const XMLException&) {
    // Schemes without an accessor, unreachable hosts and unreadable files count as missing.
    return false;
  }
  // Swapped in only after a complete read, so a failure halfway leaves the caller's string as it
  // was.
  bytes.swap(content);
  return true;
}

bool readURL(const std::string& url, std::string& bytes) {
  try {
    return readURL(XMLURL(XStr(url.c_str()).str()), bytes);
  } catch (const OutOfMemoryException&) {
    throw;
  } catch (const XMLException&) {
    return false;
  }
}

void FatalErrorRecorder::fatalError(const SAXParseException& exception) {
  if (failed_) return;
  failed_ = true;
  message_ = utf8(exception.getMessage());
}

std::string escapeXML(const std::string& text, bool attribute) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += attribute ? "&quot;" : "\""; break;
      case '\n': out += attribute ? "&#10;" : "\n"; break;
      // A parser turns a literal carriage return into a line feed, and in attribute values literal
      // line feeds and tabs into spaces; references survive, so these are written as such.
      case '\r': out += "&#13;"; break;
      case '\t': out += attribute ? "&#9;" : "\t"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace harness
