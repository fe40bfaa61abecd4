// fn:doc and fn:collection in the compact store: resolved-URI keys, one
// cached node per key, and the FODC errors.
#include <vantor/fastxdm/FastXDMURIResolver.hpp>

#include "fastxdm/StoreSupport.hpp"

#include <vantor/runtime/Sequence.hpp>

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
  const std::u16string key = storesupport::documentKey(uri, context);
  auto found = cache_.find(key);
  if (found != cache_.end() && (found->second.projection == nullptr || found->second.projection == projection)) {
    result.addItem(Item::Ptr(found->second.node));
    return true;
  }
  // A document cached under another projection may lack what this request
  // needs: load it whole, which serves every later request.
  const QueryPathNode* loadWith = found == cache_.end() ? projection : nullptr;
  const Node::Ptr node = storesupport::load(uri, context, loadWith, operation, code);
  cache_[key] = Entry{node, loadWith};
  result.addItem(Item::Ptr(node));
  return true;
}
