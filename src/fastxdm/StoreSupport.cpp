// Resolved-URI keys, document loads, xml:base resolution and serialisation
// for both node stores.
#include "fastxdm/StoreSupport.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/events/EventSerializer.hpp>
#include <vantor/events/NSFixupFilter.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/schema/DocumentCacheImpl.hpp>

#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUri.hpp>

XERCES_CPP_NAMESPACE_USE

namespace storesupport {

std::u16string documentKey(const XMLCh* uri, const DynamicContext* context) {
  try {
    AutoDelete<InputSource> source(DocumentCacheImpl::resolveURI(uri, context->getBaseURI()));
    if (source->getSystemId() != nullptr) return source->getSystemId();
  } catch (const XMLException&) {
    // Unresolvable: the text is its own key, and loading reports the error.
  }
  return uri != nullptr ? uri : u"";
}

Node::Ptr load(const XMLCh* uri, DynamicContext* context, const QueryPathNode* projection, const XMLCh* operation,
               const XMLCh* code) {
  Node::Ptr node;
  try {
    node = context->getDocumentCache()->loadDocument(uri, context, projection);
  } catch (const XMLParseException& e) {
    XMLBuffer reason(1023, XMLPlatformUtils::fgMemoryManager);
    reason.append(u"Error parsing resource: ");
    reason.append(uri);
    reason.append(u". Error message: ");
    reason.append(e.getReason());
    reason.append(code);
    const LocationInfo where(e.getQueryFile(), e.getQueryLine(), e.getQueryColumn());
    VANTOR_RAISE(XMLParseException, operation, reason.getRawBuffer(), e.getQueryLine() != 0 ? &where : nullptr);
  }
  if (node.isNull()) {
    XMLBuffer reason(1023, XMLPlatformUtils::fgMemoryManager);
    reason.append(u"Error retrieving resource: ");
    reason.append(uri);
    reason.append(code);
    VANTOR_RAISE(XMLParseException, operation, reason.getRawBuffer(), nullptr);
  }
  return node;
}

const XMLCh* resolveAgainst(const XMLCh* base, const XMLCh* value, XPath2MemoryManager* mm) {
  if (base == nullptr || *base == 0) return value;
  try {
    const XMLUri baseUri(base, XMLPlatformUtils::fgMemoryManager);
    const XMLUri resolved(&baseUri, value, XMLPlatformUtils::fgMemoryManager);
    return mm->getPooledString(resolved.getUriText());
  } catch (const XMLException&) {
    return value;
  }
}

const XMLCh* serialise(const std::function<void(EventHandler*)>& send, const DynamicContext* context) {
  XPath2MemoryManager* mm = context->getMemoryManager();
  MemBufFormatTarget target(1023, mm);
  EventSerializer serializer(&target, mm);
  NSFixupFilter filter(&serializer, mm);
  send(&filter);
  filter.endEvent();
  const XMLCh* text = reinterpret_cast<const XMLCh*>(target.getRawBuffer());
  return mm->getPooledString(text, static_cast<unsigned int>(target.getLen() / sizeof(XMLCh)));
}

}  // namespace storesupport
