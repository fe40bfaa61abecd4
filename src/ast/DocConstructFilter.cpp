// The content rule of a new document: nothing but children at its top.
#include "DocConstructFilter.hpp"

#include <vantor/exceptions/ExceptionKinds.hpp>

// Tracks how many elements are open, so that an attribute or namespace is refused where it would
// belong to the document itself and passed on where it belongs to an element. The start and end
// handlers keep the count, the attribute and namespace handlers read it, and events that pass
// reach the next handler unchanged.
DocConstructFilter::DocConstructFilter(EventHandler* next, const LocationInfo* location)
  : EventFilter(next), location_(location) {}

DocConstructFilter::~DocConstructFilter() = default;

void DocConstructFilter::startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) {
  ++level_;
  next_->startElementEvent(prefix, uri, localname);
}

void DocConstructFilter::endElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname,
                                         const XMLCh* typeURI, const XMLCh* typeName) {
  next_->endElementEvent(prefix, uri, localname, typeURI, typeName);
  --level_;
}

void DocConstructFilter::attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname,
                                        const XMLCh* value, const XMLCh* typeURI, const XMLCh* typeName) {
  // An element's attributes arrive after its start event, when the level is at least 1. The raise
  // comes before forwarding, so the receiver does not get the refused attribute.
  if (level_ == 0)
    VANTOR_RAISE(ASTException, u"DocConstructFilter::attributeEvent",
                 u"An attribute node cannot be a child of a document [err:XPTY0004]", location_);
  next_->attributeEvent(prefix, uri, localname, value, typeURI, typeName);
}

void DocConstructFilter::namespaceEvent(const XMLCh* prefix, const XMLCh* uri) {
  if (level_ == 0)
    VANTOR_RAISE(ASTException, u"DocConstructFilter::namespaceEvent",
                 u"An namespace node cannot be a child of a document [err:XPTY0004]", location_);
  next_->namespaceEvent(prefix, uri);
}
