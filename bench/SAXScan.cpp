// The bare Xerces-C SAX2 scan of a document that bench/xmark.sh times
// beside the vantor program: parse with namespaces, keep nothing.
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cstdio>
#include <memory>

// A namespace-aware SAX2 parse of one file drives a handler that only increments a counter, and
// the total is printed at the end. The handler serves as both content and error handler, and a
// parse that throws turns into a message and exit status 1.
XERCES_CPP_NAMESPACE_USE

namespace {

/// Counts the events, so the scan cannot be reduced to nothing.
class CountingHandler : public DefaultHandler {
public:
  void startElement(const XMLCh*, const XMLCh*, const XMLCh*, const Attributes&) override { ++events; }
  void endElement(const XMLCh*, const XMLCh*, const XMLCh*) override { ++events; }
  // Counts calls, not text nodes: a parser may deliver one text in several pieces.
  void characters(const XMLCh*, const XMLSize_t) override { ++events; }
  unsigned long events = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  XMLPlatformUtils::Initialize();
  int status = 0;
  {
    // The block makes sure the reader is destroyed before Terminate().
    std::unique_ptr<SAX2XMLReader> reader(XMLReaderFactory::createXMLReader());
    reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
    CountingHandler handler;
    reader->setContentHandler(&handler);
    // DefaultHandler ignores warnings and recoverable errors but throws on fatal ones, which is
    // how malformed input reaches the catch below.
    reader->setErrorHandler(&handler);
    XMLCh* path = XMLString::transcode(argv[1]);
    try {
      LocalFileInputSource source(path);
      reader->parse(source);
    } catch (const SAXException& e) {
      char* message = XMLString::transcode(e.getMessage());
      std::fprintf(stderr, "%s: %s\n", argv[1], message);
      XMLString::release(&message);
      status = 1;
    } catch (const XMLException& e) {
      char* message = XMLString::transcode(e.getMessage());
      std::fprintf(stderr, "%s: %s\n", argv[1], message);
      XMLString::release(&message);
      status = 1;
    }
    // Both catch clauses fall through to here, so the path is released on failure too.
    XMLString::release(&path);
    if (status == 0) std::printf("%lu events\n", handler.events);
  }
  XMLPlatformUtils::Terminate();
  return status;
}
