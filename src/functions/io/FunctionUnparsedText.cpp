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
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLURL.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <string>

// Reads a text resource into one string. The call checks the URI, has locate choose an input
// source, stores the encoding argument on it and opens the stream. If the media type is XML,
// takeDeclaredEncoding then replaces that encoding with the one the document reports. Decoding
// comes after this because it uses whatever encoding the source holds at that moment, and the
// decoded text is checked for characters outside XML before it becomes an item.
XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionUnparsedText::name[] = u"unparsed-text";
const char FunctionUnparsedText::signature[] = "($href as xs:string?, $encoding as xs:string) as xs:string?";

namespace {

const XMLCh operation[] = u"FunctionUnparsedText::createSequence";
// text/xml, application/xml and every "+xml" type, whatever the case.
const XMLCh xmlMediaType[] = u"(text|application)/(xml|[^ +;]+\\+xml)";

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
    // Pooled because the probe is asked for the string after the parse, when the parser's own copy
    // may be gone.
    encoding_ = memMgr_->getPooledString(encoding);
    throw ProbeDone();
  }
  // Nothing after the document start matters to the probe, so the remaining events are ignored.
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
  // The resolver is asked first, so an application can redirect an address before the network or
  // the file system is tried. A null answer passes the search on.
  if (XMLEntityResolver* resolver = context->getXMLEntityResolver()) {
    XMLResourceIdentifier resource(XMLResourceIdentifier::UnKnown, href, nullptr, XMLUni::fgZeroLenString, base);
    if (InputSource* source = resolver->resolveEntity(&resource)) return source;
  }
  // Tested before a URL source is made, so that these addresses are read under the limits of the
  // context. A failure here is final: it raises and does not fall back to a local file.
  if (ParserLimits::onTheNetwork(href, base)) {
    std::u16string failure;
    if (InputSource* source = ParserLimits::readFromNetwork(href, base, ResourceLimits::of(context), failure))
      return source;
    const std::u16string reason = u"Cannot read unparsed content from " + std::u16string(href) + u": " + failure +
                                  u" [err:XTDE1170]";
    VANTOR_RAISE(FunctionException, operation, reason.c_str(), nullptr);
  }
  try {
    // With a base, a relative href is resolved against it: a file URL for /data/q.xq and the href
    // notes.txt give the file URL for /data/notes.txt.
    const XMLURL url = hasBase ? XMLURL(base, href) : XMLURL(href);
    // Without a scheme the text is a path, which no network accessor reads.
    if (!url.isRelative()) return new URLInputSource(url);
  } catch (const MalformedURLException&) {
    // Not a URL: a path in the file system.
  }
  // Without a base, a relative path is taken from the current directory of the process.
  if (!hasBase) return new LocalFileInputSource(href);
  // The last segment of the base gives way to the href, so /data/q.xq and notes.txt give
  // /data/notes.txt. The woven path is a new array, which AutoDeleteArray frees.
  const AutoDeleteArray<XMLCh> path(XMLPlatformUtils::weavePaths(base, href));
  return new LocalFileInputSource(path.get());
}

// An XML resource says its own encoding; the probe parse stops at the start.
void takeDeclaredEncoding(InputSource& source, DynamicContext* context) {
  // Cleared first, because an encoding set on the source would override what the parser finds in
  // the document.
  source.setEncoding(nullptr);
  FindXMLEncoding probe(context->getMemoryManager());
  try {
    // Only the source is handed over, not the stream that createSequence has open, so that stream
    // is still at its start when the text is read.
    context->getDocumentCache()->parseDocument(source, &probe, context);
  } catch (const ProbeDone&) {
    // The start of the document was reached.
  } catch (const XQException&) {
    // A resource that does not parse keeps the charset of its media type.
  }
  // This also replaces the encoding argument of the call: if the caller asked for ISO-8859-1 and
  // the document start reports UTF-8, the source now says UTF-8. After a failed probe it is set to
  // null.
  source.setEncoding(probe.getEncoding());
}

// Must not return, since createSequence uses the stream right after its null test.
[[noreturn]] void cannotRead(const XMLCh* href) {
  XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
  reason.set(u"Cannot read unparsed content from ");
  reason.append(href);
  reason.append(u" [err:XTDE1170]");
  VANTOR_RAISE(FunctionException, operation, reason.getRawBuffer(), nullptr);
}

}  // namespace

FunctionUnparsedText::FunctionUnparsedText(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionUnparsedText::~FunctionUnparsedText() = default;

ASTNode* FunctionUnparsedText::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  // Set after clearExceptType, which would wipe it. It records that the result depends on
  // resources outside the query, which the arguments alone do not show.
  staticAnalysis_.availableDocumentsUsed(true);
  calculateSRCForArguments(context, false);
  return this;
}

Sequence FunctionUnparsedText::createSequence(DynamicContext* context, int) const {
  XPath2MemoryManager* mm = context->getMemoryManager();
  const Item::Ptr hrefItem = getParamNumber(1, context)->next(context);
  // An absent href gives the empty sequence before a resource is looked for.
  if (hrefItem.isNull()) return Sequence(mm);
  // Pooled so that the text does not depend on the item; the error messages further down still
  // need it.
  const XMLCh* href = mm->getPooledString(hrefItem->asString(context));
  if (!XPath2Utils::isValidURI(href, mm)) {
    VANTOR_RAISE(FunctionException, operation,
                 u"The argument to fn:unparsed-text() is not a valid URI [err:XTDE1170]", this);
  }

  // The source belongs to this call from here on and is freed on the error paths too.
  const AutoDelete<InputSource> source(locate(href, context));
  // The signature makes the encoding a required string, so its item is not tested for null. In the
  // form with one argument the source keeps the encoding that locate left on it.
  if (getNumArgs() > 1) source->setEncoding(getParamNumber(2, context)->next(context)->asString(context));

  XMLBuffer text(1023, mm);
  try {
    const AutoDelete<BinInputStream> stream(SizeLimitedSource::limit(
        source->makeStream(), href, ResourceLimits::of(context).resourceSize, u"XTDE1170"));
    if (stream.get() == nullptr) cannotRead(href);
    const XMLCh* contentType = stream->getContentType();
    // A stream may have no media type, hence the substitute for null. The type
    // application/atom+xml matches and starts the probe, while text/plain goes straight to
    // decoding.
    if (FunctionMatches::matches(contentType != nullptr ? contentType : XMLUni::fgZeroLenString, xmlMediaType, u"i",
                                 context))
      takeDeclaredEncoding(*source, context);
    // The encoding is read from the source only here, since the probe may just have changed it.
    XPath2Utils::readSource(stream.get(), mm, text, source->getEncoding(), false);
  } catch (const XMLException& e) {
    XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
    reason.set(u"Exception reading unparsed content: ");
    reason.append(e.getMessage());
    reason.append(u" [err:XTDE1190]");
    VANTOR_RAISE(FunctionException, operation, reason.getRawBuffer(), nullptr);
  }

  // Checked before createString, which receives no length: a U+0000 in the text would otherwise
  // end the string early.
  if (hasNonXMLCharacter(text.getRawBuffer(), text.getLen())) {
    XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
    reason.set(u"The unparsed content of ");
    reason.append(href);
    reason.append(u" holds a character that XML does not allow [err:XTDE1190]");
    VANTOR_RAISE(FunctionException, operation, reason.getRawBuffer(), this);
  }
  return Sequence(context->getItemFactory()->createString(text.getRawBuffer(), context), mm);
}
