// fn:doc and fn:collection in the compact store: resolved-URI keys, one
// cached node per key, and the FODC errors.
#include <vantor/fastxdm/FastXDMURIResolver.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/schema/DocumentCacheImpl.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

XERCES_CPP_NAMESPACE_USE

namespace {

// The URI as the document cache will resolve it, so that different
// spellings of one resource share a key; the URI itself when it names none.
std::u16string cacheKey(const XMLCh* uri, const DynamicContext* context) {
  try {
    AutoDelete<InputSource> source(DocumentCacheImpl::resolveURI(uri, context->getBaseURI()));
    if (source->getSystemId() != nullptr) return source->getSystemId();
  } catch (const XMLException&) {
    // Unresolvable: the text is its own key, and loading reports the error.
  }
  return uri != nullptr ? uri : u"";
}

}  // namespace

FastXDMURIResolver::FastXDMURIResolver() = default;

FastXDMURIResolver::~FastXDMURIResolver() = default;

bool FastXDMURIResolver::resolveDocument(Sequence& result, const XMLCh* uri, DynamicContext* context,
                                         const QueryPathNode* projection) {
  return resolve(result, uri, context, projection, u"FastXDMContextImpl::resolveDocument", u" [err:FODC0002]");
}

bool FastXDMURIResolver::resolveCollection(Sequence& result, const XMLCh* uri, DynamicContext* context,
                                           const QueryPathNode* projection) {
  return resolve(result, uri, context, projection, u"FastXDMContextImpl::resolveCollection", u" [err:FODC0004]");
}

bool FastXDMURIResolver::resolveDefaultCollection(Sequence&, DynamicContext*, const QueryPathNode*) {
  return false;
}

bool FastXDMURIResolver::putDocument(const RefCountPointer<const Node>&, const XMLCh*, DynamicContext*) {
  return false;
}

bool FastXDMURIResolver::resolve(Sequence& result, const XMLCh* uri, DynamicContext* context,
                                 const QueryPathNode* projection, const XMLCh* operation, const XMLCh* code) {
  const std::u16string key = cacheKey(uri, context);
  auto found = cache_.find(key);
  if (found != cache_.end() && (found->second.projection == nullptr || found->second.projection == projection)) {
    result.addItem(Item::Ptr(found->second.node));
    return true;
  }
  // A document cached under another projection may lack what this request
  // needs: load it whole, which serves every later request.
  const QueryPathNode* loadWith = found == cache_.end() ? projection : nullptr;
  Node::Ptr node;
  try {
    node = context->getDocumentCache()->loadDocument(uri, context, loadWith);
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
  cache_[key] = Entry{node, loadWith};
  result.addItem(Item::Ptr(node));
  return true;
}
