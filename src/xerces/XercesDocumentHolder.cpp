// Document holders: the last count releases the DOM document, and the
// resolver that names it forgets its URI.
#include <vantor/xerces/XercesDocumentHolder.hpp>

#include "xerces/XercesDocumentOrder.hpp"

#include <vantor/exceptions/XQException.hpp>
#include <vantor/xerces/XercesURIResolver.hpp>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/impl/DOMDocumentImpl.hpp>

#include <atomic>

// Owns a DOM document until destruction, and gives each holder a serial number and a document
// order built on first request.
XERCES_CPP_NAMESPACE_USE

XercesDocumentHolder::XercesDocumentHolder(DOMDocument* document) : document_(document) {
  static std::atomic<std::uint64_t> made{0};
  // The atomic increment keeps serials distinct across threads; the first is 1.
  serial_ = ++made;
  if (document_ == nullptr) vantorRaiseInternal(u"XercesDocumentHolder: no document to hold", __FILE__, __LINE__);
}

XercesDocumentHolder::~XercesDocumentHolder() {
  // The resolver forgets this holder while the document still exists.
  if (namedBy_ != nullptr) namedBy_->forget(this);
  document_->release();
}

XercesDocumentOrder* XercesDocumentHolder::getOrder() const {
  // A document that is not a DOMDocumentImpl gets no order, and the result is null.
  if (order_.get() == nullptr) {
    if (const auto* impl = dynamic_cast<const DOMDocumentImpl*>(document_)) order_.set(new XercesDocumentOrder(impl));
  }
  return order_.get();
}
