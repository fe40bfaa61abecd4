// The stylesheet reader: Xerces-C's progressive scanner feeds the XSLT token
// producer one queued event at a time, so a stylesheet is never held whole.
#pragma once

#include "parser/XSLT2Lexer.hpp"

#include <vantor/schema/ParserLimits.hpp>

#include <xercesc/framework/XMLDocumentHandler.hpp>
#include <xercesc/framework/XMLEntityHandler.hpp>
#include <xercesc/framework/XMLErrorReporter.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>

#include <memory>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DGXMLScanner;
class GrammarResolver;
XERCES_CPP_NAMESPACE_END

/// The scanner runs one step only when the producer wants an event and none
/// is queued; its callbacks queue events (a start tag's namespace
/// declarations and xpath-default-namespace settings before its other
/// attributes, an empty element's end at once) and the producer takes them
/// from the front. External entities go through the context's entity
/// resolver, else the scanner opens them itself.
///
/// A stylesheet that is not well-formed raises "Error parsing document: "
/// with the scanner's message at its place; the scanner is never run again
/// after a failure. The source (and the bytes a memory source reads) must
/// stay alive while the reader reads.
class XercesXSLT2Lexer : public XSLT2Lexer,
                         public XERCES_CPP_NAMESPACE::XMLDocumentHandler,
                         public XERCES_CPP_NAMESPACE::XMLEntityHandler,
                         public XERCES_CPP_NAMESPACE::XMLErrorReporter {
public:
  /// Reads the start of the document already (at least its START_DOCUMENT).
  XercesXSLT2Lexer(DynamicContext* context, const XERCES_CPP_NAMESPACE::InputSource& source,
                   VantorEnums::Language language);
  ~XercesXSLT2Lexer() override;

  void nextEvent(yyltype* location) override;
  EventType getEventType() const override;
  void getEventName(const XMLCh*& prefix, const XMLCh*& uri, const XMLCh*& localname) const override;
  void getEventValue(const XMLCh*& value, unsigned int& length, std::vector<XQLexer::ValueOffset>& offsets) override;
  void getEventLocation(yyltype* location) override;
  void getValueLocation(yyltype* location) override;

  // XMLEntityHandler
  void startInputSource(const XERCES_CPP_NAMESPACE::InputSource& inputSource) override;
  void endInputSource(const XERCES_CPP_NAMESPACE::InputSource& inputSource) override;
  bool expandSystemId(const XMLCh* systemId, XERCES_CPP_NAMESPACE::XMLBuffer& toFill) override;
  void resetEntities() override;
  /// Xerces-C 3 calls only the one-argument form; this one answers null.
  XERCES_CPP_NAMESPACE::InputSource* resolveEntity(const XMLCh* publicId, const XMLCh* systemId, const XMLCh* baseURI);
  XERCES_CPP_NAMESPACE::InputSource* resolveEntity(
      XERCES_CPP_NAMESPACE::XMLResourceIdentifier* resourceIdentifier) override;

  // XMLDocumentHandler
  void startDocument() override;
  void endDocument() override;
  void resetDocument() override;
  void startElement(const XERCES_CPP_NAMESPACE::XMLElementDecl& elemDecl, unsigned int urlId, const XMLCh* elemPrefix,
                    const XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr>& attrList,
                    XMLSize_t attrCount, bool isEmpty, bool isRoot) override;
  void docCharacters(const XMLCh* chars, XMLSize_t length, bool cdataSection) override;
  void ignorableWhitespace(const XMLCh* chars, XMLSize_t length, bool cdataSection) override;
  void endElement(const XERCES_CPP_NAMESPACE::XMLElementDecl& elemDecl, unsigned int urlId, bool isRoot,
                  const XMLCh* elemPrefix) override;
  void docComment(const XMLCh* comment) override;
  void docPI(const XMLCh* target, const XMLCh* data) override;
  void startEntityReference(const XERCES_CPP_NAMESPACE::XMLEntityDecl& entDecl) override;
  void endEntityReference(const XERCES_CPP_NAMESPACE::XMLEntityDecl& entDecl) override;
  void XMLDecl(const XMLCh* versionStr, const XMLCh* encodingStr, const XMLCh* standaloneStr,
               const XMLCh* actualEncodingStr) override;

  // XMLErrorReporter: errors and fatal errors end the scan, warnings pass.
  void error(unsigned int errCode, const XMLCh* errDomain, ErrTypes type, const XMLCh* errorText, const XMLCh* systemId,
             const XMLCh* publicId, XMLFileLoc lineNum, XMLFileLoc colNum) override;
  void resetErrors() override;

private:
  struct CachedEvent;

  /// Runs one step of the scan (the first when `source` is given); a failure raises.
  void scan(const XERCES_CPP_NAMESPACE::InputSource* source);
  [[noreturn]] void fail(const XMLCh* message, XMLFileLoc line, XMLFileLoc column);
  /// Owns the events not yet taken and frees them from the front, however
  /// many one start tag queued.
  struct EventQueue {
    CachedEvent* first = nullptr;
    CachedEvent* last = nullptr;
    EventQueue() = default;
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;
    ~EventQueue();
  };

  /// Appends an event made from the scanner's place now.
  void queue(std::unique_ptr<CachedEvent> event);
  void queueNamed(EventType type, const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname,
                  const XMLCh* value = nullptr);
  /// Pooled, or null for a null or empty name.
  const XMLCh* pooled(const XMLCh* name);

  std::unique_ptr<XERCES_CPP_NAMESPACE::GrammarResolver> grammarResolver_;
  std::unique_ptr<XERCES_CPP_NAMESPACE::DGXMLScanner> scanner_;
  /// Entity expansion, external entities and depth, from the context's configuration.
  ParserLimits parserLimits_;
  XERCES_CPP_NAMESPACE::XMLPScanToken scanToken_;
  /// Null before the first `nextEvent`.
  std::unique_ptr<CachedEvent> currentEvent_;
  EventQueue queue_;
  /// Once the scan failed it is never run again: its error is raised again instead.
  bool failed_ = false;
  std::u16string failure_;
  XMLFileLoc failureLine_ = 0;
  XMLFileLoc failureColumn_ = 0;
  /// The last warning, for a scan step that fails without an error.
  std::u16string warning_;
  unsigned int eventsSinceInterruptTest_ = 0;
};
