// The stylesheet reader over Xerces-C's progressive scanner: the callbacks queue
// events, the token producer takes them. The only user of the scanner's internal API.
#include "parser/XercesXSLT2Lexer.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/simple-api/ResourceLimits.hpp>
#include <vantor/utils/UTF8Str.hpp>

#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/framework/XMLElementDecl.hpp>
#include <xercesc/internal/DGXMLScanner.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/common/GrammarResolver.hpp>

#include <algorithm>
#include <cassert>
#include <climits>
#include <string>

XERCES_CPP_NAMESPACE_USE

namespace {

/// How many events pass between two interrupt tests.
constexpr unsigned int INTERRUPT_INTERVAL = 4096;

int toInt(XMLFileLoc position) {
  return static_cast<int>(std::min<XMLFileLoc>(position, INT_MAX));
}

bool isAbsent(const XMLCh* name) {
  return name == nullptr || *name == 0;
}

}  // namespace

/// One event the scanner reported and the producer has not finished with.
struct XercesXSLT2Lexer::CachedEvent {
  /// Exactly `length` code units of `text` are copied: an empty CDATA
  /// section reports 0, and the buffer would take a count of 0 as "up to
  /// the terminator".
  CachedEvent(EventType type, const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* text,
              XMLSize_t length, const Locator* locator)
    : type(type),
      prefix(prefix),
      uri(uri),
      localname(localname),
      value(length, XMLPlatformUtils::fgMemoryManager),
      line(locator->getLineNumber()),
      column(locator->getColumnNumber()) {
    if (length != 0) value.append(text, length);
  }

  EventType type;
  // Pooled in the lexer's memory manager; null when absent or empty.
  const XMLCh* prefix;
  const XMLCh* uri;
  const XMLCh* localname;
  XMLBuffer value;
  XMLFileLoc line;
  XMLFileLoc column;
  /// Owned by the queue while the event is queued.
  CachedEvent* next = nullptr;
};

XercesXSLT2Lexer::EventQueue::~EventQueue() {
  while (first != nullptr) {
    CachedEvent* event = first;
    first = event->next;
    delete event;
  }
}

XercesXSLT2Lexer::XercesXSLT2Lexer(DynamicContext* context, const InputSource& source, VantorEnums::Language language)
  : XSLT2Lexer(context, source, language),
    grammarResolver_(new (XMLPlatformUtils::fgMemoryManager)
                         GrammarResolver(nullptr, XMLPlatformUtils::fgMemoryManager)),
    scanner_(new (XMLPlatformUtils::fgMemoryManager)
                 DGXMLScanner(nullptr, grammarResolver_.get(), XMLPlatformUtils::fgMemoryManager)) {
  scanner_->setURIStringPool(grammarResolver_->getStringPool());
  scanner_->setDocHandler(this);
  scanner_->setEntityHandler(this);
  // Without a reporter the scanner reports a fatal error only by returning
  // false, and a step after that one crashes it.
  scanner_->setErrorReporter(this);
  scanner_->setDoNamespaces(true);
  parserLimits_.applyTo(*scanner_);
  parserLimits_.reset(ResourceLimits::of(context), context->getXMLEntityResolver());
  scan(&source);
}

XercesXSLT2Lexer::~XercesXSLT2Lexer() = default;

// The scan

void XercesXSLT2Lexer::scan(const InputSource* source) {
  if (failed_) fail(failure_.c_str(), failureLine_, failureColumn_);
  bool scanned = false;
  try {
    scanned = source != nullptr ? scanner_->scanFirst(*source, scanToken_) : scanner_->scanNext(scanToken_);
  } catch (const SAXParseException& e) {
    fail(e.getMessage(), e.getLineNumber(), e.getColumnNumber());
  } catch (const SAXException& e) {
    fail(e.getMessage(), 0, 0);
  } catch (const XMLException& e) {
    fail(e.getMessage(), 0, 0);
  }
  // A step fails without an error only after a warning ended it.
  if (!scanned) fail(warning_.empty() ? u"the scan ended before the end of the document" : warning_.c_str(), 0, 0);
}

void XercesXSLT2Lexer::fail(const XMLCh* message, XMLFileLoc line, XMLFileLoc column) {
  if (!failed_) {
    failed_ = true;
    failure_ = message != nullptr ? message : u"";
    failureLine_ = line;
    failureColumn_ = column;
  }
  // The scanner's place is exact; without one, the last event's stands.
  if (line != 0) {
    line_ = toInt(line);
    column_ = toInt(column);
  }
  const std::string reason = std::string("Error parsing document: ") + UTF8Str(failure_.c_str()).str();
  Error(reason.c_str(), line_, column_);
  vantorRaiseInternal(u"XercesXSLT2Lexer::fail: the lexer did not raise", __FILE__, __LINE__);
}

void XercesXSLT2Lexer::error(unsigned int, const XMLCh*, ErrTypes type, const XMLCh* errorText, const XMLCh* systemId,
                             const XMLCh* publicId, XMLFileLoc lineNum, XMLFileLoc colNum) {
  if (type == ErrType_Warning) {
    warning_ = errorText != nullptr ? errorText : u"";
    return;
  }
  throw SAXParseException(errorText, publicId, systemId, lineNum, colNum, XMLPlatformUtils::fgMemoryManager);
}

void XercesXSLT2Lexer::resetErrors() {}

// The event interface

void XercesXSLT2Lexer::nextEvent(yyltype*) {
  if (currentEvent_ != nullptr) {
    if (currentEvent_->type == END_DOCUMENT) return;
    currentEvent_.reset();
  }
  if (++eventsSinceInterruptTest_ == INTERRUPT_INTERVAL) {
    eventsSinceInterruptTest_ = 0;
    context_->testInterrupt();
  }
  while (queue_.first == nullptr) scan(nullptr);
  currentEvent_.reset(queue_.first);
  queue_.first = currentEvent_->next;
  if (queue_.first == nullptr) queue_.last = nullptr;
  currentEvent_->next = nullptr;
}

XSLT2Lexer::EventType XercesXSLT2Lexer::getEventType() const {
  assert(currentEvent_ != nullptr && "the producer asks for an event before moving to one");
  return currentEvent_->type;
}

void XercesXSLT2Lexer::getEventName(const XMLCh*& prefix, const XMLCh*& uri, const XMLCh*& localname) const {
  prefix = currentEvent_->prefix;
  uri = currentEvent_->uri;
  localname = currentEvent_->localname;
}

void XercesXSLT2Lexer::getEventValue(const XMLCh*& value, unsigned int& length,
                                     std::vector<XQLexer::ValueOffset>& offsets) {
  offsets.clear();
  value = currentEvent_->value.getRawBuffer();
  length = static_cast<unsigned int>(currentEvent_->value.getLen());
}

void XercesXSLT2Lexer::getEventLocation(yyltype* location) {
  line_ = toInt(currentEvent_->line);
  column_ = toInt(currentEvent_->column);
  location->first_line = location->last_line = line_;
  location->first_column = location->last_column = column_;
  location->first_offset = location->last_offset = 0;
}

// No offsets are recorded inside values, so a value stands at its element's place.
void XercesXSLT2Lexer::getValueLocation(yyltype* location) {
  getEventLocation(location);
}

// Queueing

const XMLCh* XercesXSLT2Lexer::pooled(const XMLCh* name) {
  return isAbsent(name) ? nullptr : mm_->getPooledString(name);
}

void XercesXSLT2Lexer::queue(std::unique_ptr<CachedEvent> event) {
  CachedEvent* taken = event.release();
  if (queue_.last != nullptr)
    queue_.last->next = taken;
  else
    queue_.first = taken;
  queue_.last = taken;
}

void XercesXSLT2Lexer::queueNamed(EventType type, const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname,
                                  const XMLCh* value) {
  const XMLSize_t length = value != nullptr ? XMLString::stringLen(value) : 0;
  queue(std::make_unique<CachedEvent>(type, prefix, uri, localname, value, length, scanner_->getLocator()));
}

void XercesXSLT2Lexer::startDocument() {
  queueNamed(START_DOCUMENT, nullptr, nullptr, nullptr);
}

void XercesXSLT2Lexer::endDocument() {
  queueNamed(END_DOCUMENT, nullptr, nullptr, nullptr);
}

void XercesXSLT2Lexer::endElement(const XMLElementDecl&, unsigned int, bool, const XMLCh*) {
  parserLimits_.leaveElement();
  queueNamed(END_ELEMENT, nullptr, nullptr, nullptr);
}

void XercesXSLT2Lexer::docCharacters(const XMLCh* chars, XMLSize_t length, bool) {
  // CDATA sections are text like any other; the producer joins the chunks.
  queue(std::make_unique<CachedEvent>(TEXT, nullptr, nullptr, nullptr, chars, length, scanner_->getLocator()));
}

// A start tag queues its namespace declarations and xpath-default-namespace
// settings before its other attributes, so that every binding is in force
// before any value is lexed.
void XercesXSLT2Lexer::startElement(const XMLElementDecl& elemDecl, unsigned int urlId, const XMLCh* elemPrefix,
                                    const RefVectorOf<XMLAttr>& attrList, XMLSize_t attrCount, bool isEmpty, bool) {
  const Locator* at = scanner_->getLocator();
  parserLimits_.enterElement(at->getSystemId(), at->getLineNumber(), at->getColumnNumber());
  if (isEmpty) parserLimits_.leaveElement();
  const XMLCh* elementURI = pooled(scanner_->getURIText(urlId));
  queueNamed(START_ELEMENT, pooled(elemPrefix), elementURI, pooled(elemDecl.getBaseName()));
  const bool xsltElement = XMLString::equals(elementURI, XSLT_URI);
  const unsigned int xmlnsId = scanner_->getXMLNSNamespaceId();

  enum Kind { DEFAULT_DECLARATION, DECLARATION, SETTING, ORDINARY };
  const auto kindOf = [&](const XMLAttr* attr, const XMLCh* uri) {
    const XMLCh* localname = attr->getName();
    if (XMLString::equals(localname, XMLUni::fgXMLNSString) && isAbsent(attr->getPrefix())) return DEFAULT_DECLARATION;
    if (attr->getURIId() == xmlnsId) return DECLARATION;
    if (XMLString::equals(localname, u"xpath-default-namespace") &&
        (xsltElement ? uri == nullptr : XMLString::equals(uri, XSLT_URI)))
      return SETTING;
    return ORDINARY;
  };

  for (XMLSize_t i = 0; i < attrCount; ++i) {
    const XMLAttr* attr = attrList.elementAt(i);
    const XMLCh* uri = pooled(scanner_->getURIText(attr->getURIId()));
    switch (kindOf(attr, uri)) {
      case DEFAULT_DECLARATION:
        queueNamed(NAMESPACE, nullptr, XMLUni::fgXMLNSURIName, XMLUni::fgXMLNSString, attr->getValue());
        break;
      case DECLARATION:
        queueNamed(NAMESPACE, XMLUni::fgXMLNSString, uri, pooled(attr->getName()), attr->getValue());
        break;
      case SETTING:
        queueNamed(NAMESPACE, pooled(attr->getPrefix()), uri, pooled(attr->getName()), attr->getValue());
        break;
      case ORDINARY:
        break;
    }
  }
  for (XMLSize_t i = 0; i < attrCount; ++i) {
    const XMLAttr* attr = attrList.elementAt(i);
    const XMLCh* uri = pooled(scanner_->getURIText(attr->getURIId()));
    if (kindOf(attr, uri) == ORDINARY)
      queueNamed(ATTRIBUTE, pooled(attr->getPrefix()), uri, pooled(attr->getName()), attr->getValue());
  }
  // The scanner reports no end for an empty-element tag.
  if (isEmpty) queueNamed(END_ELEMENT, nullptr, nullptr, nullptr);
}

// Ignorable whitespace, comments, processing instructions, entity
// boundaries and the XML declaration never reach the producer.
void XercesXSLT2Lexer::ignorableWhitespace(const XMLCh*, XMLSize_t, bool) {}
void XercesXSLT2Lexer::docComment(const XMLCh*) {}
void XercesXSLT2Lexer::docPI(const XMLCh*, const XMLCh*) {}
void XercesXSLT2Lexer::startEntityReference(const XMLEntityDecl&) {}
void XercesXSLT2Lexer::endEntityReference(const XMLEntityDecl&) {}
void XercesXSLT2Lexer::XMLDecl(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*) {}
void XercesXSLT2Lexer::resetDocument() {}

// Entities

void XercesXSLT2Lexer::startInputSource(const InputSource&) {}
void XercesXSLT2Lexer::endInputSource(const InputSource&) {}

bool XercesXSLT2Lexer::expandSystemId(const XMLCh*, XMLBuffer&) {
  return false;
}

void XercesXSLT2Lexer::resetEntities() {}

InputSource* XercesXSLT2Lexer::resolveEntity(const XMLCh*, const XMLCh*, const XMLCh*) {
  return nullptr;
}

InputSource* XercesXSLT2Lexer::resolveEntity(XMLResourceIdentifier* resourceIdentifier) {
  return parserLimits_.resolveEntity(resourceIdentifier);
}
