// fn:doc and fn:collection in the DOM store: resolved-URI keys naming
// document holders, which the table does not keep alive.
#include <vantor/xerces/XercesURIResolver.hpp>

#include "fastxdm/StoreSupport.hpp"

#include <vantor/runtime/Sequence.hpp>
#include <vantor/xerces/XercesDocumentHolder.hpp>
#include <vantor/xerces/XercesNodeImpl.hpp>

#include <xercesc/dom/DOMDocument.hpp>

XercesURIResolver::XercesURIResolver() = default;

// Documents still held outlive the table; their holders must not call back.
XercesURIResolver::~XercesURIResolver() {
  for (const auto& named : documentToUri_) named.first->namedBy_ = nullptr;
}

bool XercesURIResolver::resolveDocument(Sequence& result, const XMLCh* uri, DynamicContext* context,
                                        const QueryPathNode* projection) {
  return resolve(result, uri, context, projection, u"XercesContextImpl::resolveDocument", u" [err:FODC0002]");
}

bool XercesURIResolver::resolveCollection(Sequence& result, const XMLCh* uri, DynamicContext* context,
                                          const QueryPathNode* projection) {
  return resolve(result, uri, context, projection, u"XercesURIResolver::resolveCollection", u" [err:FODC0004]");
}

bool XercesURIResolver::resolveDefaultCollection(Sequence&, DynamicContext*, const QueryPathNode*) {
  return false;
}

bool XercesURIResolver::putDocument(const RefCountPointer<const Node>&, const XMLCh*, DynamicContext*) {
  return false;
}

bool XercesURIResolver::resolve(Sequence& result, const XMLCh* uri, DynamicContext* context,
                                const QueryPathNode* projection, const XMLCh* operation, const XMLCh* code) {
  const std::u16string key = storesupport::documentKey(uri, context);
  const auto found = uriToDocument_.find(key);
  if (found != uriToDocument_.end() &&
      (found->second.projection == nullptr || found->second.projection == projection)) {
    const XercesDocumentHolder::Ptr holder(found->second.holder);
    result.addItem(Item::Ptr(new XercesNodeImpl(holder->getDocument(), holder)));
    return true;
  }
  // A document named under another projection may lack what this request
  // needs: load it whole, which serves every later request.
  const QueryPathNode* loadWith = found == uriToDocument_.end() ? projection : nullptr;
  const Node::Ptr node = storesupport::load(uri, context, loadWith, operation, code);
  // A document of another store (a configuration that builds elsewhere) is
  // returned but not named.
  const auto* dom = dynamic_cast<const XercesNodeImpl*>(node.get());
  if (dom != nullptr && dom->getDocumentHolder().notNull() && dom->getDocumentHolder()->namedBy_ == nullptr) {
    const XercesDocumentHolder* holder = dom->getDocumentHolder().get();
    if (found != uriToDocument_.end()) {
      found->second.holder->namedBy_ = nullptr;
      documentToUri_.erase(found->second.holder);
      uriToDocument_.erase(found);
    }
    uriToDocument_[key] = Entry{holder, loadWith};
    documentToUri_[holder] = key;
    holder->namedBy_ = this;
  }
  result.addItem(Item::Ptr(node));
  return true;
}

void XercesURIResolver::forget(const XercesDocumentHolder* holder) {
  const auto named = documentToUri_.find(holder);
  if (named == documentToUri_.end()) return;
  uriToDocument_.erase(named->second);
  documentToUri_.erase(named);
}
