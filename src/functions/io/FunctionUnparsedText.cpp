// fn:unparsed-text: locating the resource, choosing its encoding, decoding it.
#include <vantor/functions/io/FunctionUnparsedText.hpp>

#include "functions/XMLCharacters.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/events/EventHandler.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/functions/regex/FunctionMatches.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/schema/DocumentCache.hpp>
#include <vantor/schema/ParserLimits.hpp>
#include <vantor/schema/SizeLimitedSource.hpp>
#include <vantor/simple-api/ResourceLimits.hpp>
#include <vantor/utils/XPath2Utils.hpp>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/URLInputSource.hpp>
#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/Janitor.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLURL.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <string>

XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionUnparsedText::name[] = u"unparsed-text";
const char FunctionUnparsedText::signature[] = "($href as xs:string?, $encoding as xs:string) as xs:string?";

namespace {

const XMLCh operation[] = u"FunctionUnparsedText::createSequence";
// text/xml, application/xml and every "+xml" type, whatever the case.
const XMLCh xmlMediaType[] = u"(text|application)/(xml|[^ +;]+\\+xml)";

/// The code of a resource that cannot be read (1170) or decoded (1190):
/// XSLT has its own.
const XMLCh* errorCode(const DynamicContext* context, bool decoding) {
  if ((context->getLanguage() & VantorEnums::LANG_XSLT) != 0) return decoding ? u"XTDE1190" : u"XTDE1170";
  return decoding ? u"FOUT1190" : u"FOUT1170";
}

[[noreturn]] void raise(const XMLCh* text, const XMLCh* detail, const XMLCh* more, const XMLCh* code,
                        const LocationInfo* location) {
  XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
  reason.set(text);
  reason.append(detail);
  reason.append(more);
  reason.append(u" [err:");
  reason.append(code);
  reason.append(u"]");
  VANTOR_RAISE(FunctionException, operation, reason.getRawBuffer(), location);
}

/// Thrown by the probe to end the parse at its first event.
struct ProbeDone {};

/// Keeps the encoding of the document start event and stops the parse there.
class FindXMLEncoding : public EventHandler {
public:
  explicit FindXMLEncoding(XPath2MemoryManager* mm) : memMgr_(mm) {}
  ~FindXMLEncoding() override = default;

  /// Null until the parse reached the start of the document.
  const XMLCh* getEncoding() const { return encoding_; }

  void startDocumentEvent(const XMLCh*, const XMLCh* encoding) override {
    encoding_ = memMgr_->getPooledString(encoding);
    throw ProbeDone();
  }
  void endDocumentEvent() override {}
  void startElementEvent(const XMLCh*, const XMLCh*, const XMLCh*) override {}
  void endElementEvent(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*) override {}
  void piEvent(const XMLCh*, const XMLCh*) override {}
  void textEvent(const XMLCh*) override {}
  void textEvent(const XMLCh*, unsigned int) override {}
  void commentEvent(const XMLCh*) override {}
  void attributeEvent(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*) override {}
  void namespaceEvent(const XMLCh*, const XMLCh*) override {}
  void atomicItemEvent(AnyAtomicTypeEnums::AtomicObjectType, const XMLCh*, const XMLCh*, const XMLCh*) override {}
  void endEvent() override {}

private:
  const XMLCh* encoding_ = nullptr;
  XPath2MemoryManager* memMgr_;
};

// The resolver's source for `href`, else a URL source, else a local file.
InputSource* locate(const XMLCh* href, DynamicContext* context) {
  const XMLCh* base = context->getBaseURI();
  const bool hasBase = base != nullptr && *base != 0;
  if (XMLEntityResolver* resolver = context->getXMLEntityResolver()) {
    XMLResourceIdentifier resource(XMLResourceIdentifier::UnKnown, href, nullptr, XMLUni::fgZeroLenString, base);
    if (InputSource* source = resolver->resolveEntity(&resource)) return source;
  }
  if (ParserLimits::onTheNetwork(href, base)) {
    std::u16string failure;
    if (InputSource* source = ParserLimits::readFromNetwork(href, base, ResourceLimits::of(context), failure))
      return source;
    raise(u"Cannot read unparsed content from ", href, (u": " + failure).c_str(), errorCode(context, false), nullptr);
  }
  try {
    const XMLURL url = hasBase ? XMLURL(base, href) : XMLURL(href);
    // Without a scheme the text is a path, which no network accessor reads.
    if (!url.isRelative()) return new URLInputSource(url);
  } catch (const MalformedURLException&) {
    // Not a URL: a path in the file system.
  }
  if (!hasBase) return new LocalFileInputSource(href);
  const ArrayJanitor<XMLCh> path(XMLPlatformUtils::weavePaths(base, href), XMLPlatformUtils::fgMemoryManager);
  return new LocalFileInputSource(path.get());
}

// An XML resource says its own encoding; the probe parse stops at the start.
void takeDeclaredEncoding(InputSource& source, DynamicContext* context) {
  source.setEncoding(nullptr);
  FindXMLEncoding probe(context->getMemoryManager());
  try {
    context->getDocumentCache()->parseDocument(source, &probe, context);
  } catch (const ProbeDone&) {
    // The start of the document was reached.
  } catch (const XQException&) {
    // A resource that does not parse keeps the charset of its media type.
  }
  source.setEncoding(probe.getEncoding());
}

// The byte-order mark tells the encoding; it is no part of the text.
void dropByteOrderMark(XMLBuffer& text) {
  if (text.getLen() == 0 || text.getRawBuffer()[0] != 0xFEFF) return;
  XMLBuffer rest(text.getLen(), XMLPlatformUtils::fgMemoryManager);
  rest.set(text.getRawBuffer() + 1, text.getLen() - 1);
  text.set(rest.getRawBuffer(), rest.getLen());
}

}  // namespace

FunctionUnparsedText::FunctionUnparsedText(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionUnparsedText::~FunctionUnparsedText() = default;

ASTNode* FunctionUnparsedText::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  staticAnalysis_.availableDocumentsUsed(true);
  calculateSRCForArguments(context, false);
  return this;
}

Sequence FunctionUnparsedText::createSequence(DynamicContext* context, int) const {
  XPath2MemoryManager* mm = context->getMemoryManager();
  const Item::Ptr hrefItem = getParamNumber(1, context)->next(context);
  if (hrefItem.isNull()) return Sequence(mm);
  const XMLCh* href = mm->getPooledString(hrefItem->asString(context));
  if (!XPath2Utils::isValidURI(href, mm))
    raise(u"The argument to fn:unparsed-text() is not a valid URI", nullptr, nullptr, errorCode(context, false), this);

  const AutoDelete<InputSource> source(locate(href, context));
  if (getNumArgs() > 1) source->setEncoding(getParamNumber(2, context)->next(context)->asString(context));

  XMLBuffer text(1023, mm);
  try {
    const AutoDelete<BinInputStream> stream(SizeLimitedSource::limit(
        source->makeStream(), href, ResourceLimits::of(context).resourceSize, errorCode(context, false)));
    if (stream.get() == nullptr)
      raise(u"Cannot read unparsed content from ", href, nullptr, errorCode(context, false), this);
    const XMLCh* contentType = stream->getContentType();
    if (FunctionMatches::matches(contentType != nullptr ? contentType : XMLUni::fgZeroLenString, xmlMediaType, u"i",
                                 context))
      takeDeclaredEncoding(*source, context);
    // Without a given encoding, a byte-order mark names UTF-16 or UTF-32; UTF-8 otherwise.
    XPath2Utils::readSource(stream.get(), mm, text, source->getEncoding(), /*sniffXML=*/true);
  } catch (const XMLException& e) {
    raise(u"Exception reading unparsed content: ", e.getMessage(), nullptr, errorCode(context, true), this);
  }
  dropByteOrderMark(text);

  if (hasNonXMLCharacter(text.getRawBuffer(), text.getLen())) {
    raise(u"The unparsed content of ", href, u" holds a character that XML does not allow", errorCode(context, true),
          this);
  }
  return Sequence(context->getItemFactory()->createString(text.getRawBuffer(), context), mm);
}
