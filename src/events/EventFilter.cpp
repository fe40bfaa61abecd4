// The forwarding base of the event filters.
#include <vantor/events/EventFilter.hpp>

// Passes each event to `next_` with its arguments unchanged and in the order received, so a
// derived filter needs to override just the events it changes. Nothing is buffered or checked
// here: `next_` must point to a handler before the first event arrives.
EventFilter::~EventFilter() = default;

// Forwarded although it is optional: the handler base ignores it by default, so without this
// override the location would be lost at the first filter in a chain.
void EventFilter::setLocationInfo(const LocationInfo* location) {
  next_->setLocationInfo(location);
}

void EventFilter::startDocumentEvent(const XMLCh* documentURI, const XMLCh* encoding) {
  next_->startDocumentEvent(documentURI, encoding);
}

void EventFilter::endDocumentEvent() {
  next_->endDocumentEvent();
}

void EventFilter::startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) {
  next_->startElementEvent(prefix, uri, localname);
}

void EventFilter::endElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* typeURI,
                                  const XMLCh* typeName) {
  next_->endElementEvent(prefix, uri, localname, typeURI, typeName);
}

void EventFilter::piEvent(const XMLCh* target, const XMLCh* value) {
  next_->piEvent(target, value);
}

void EventFilter::textEvent(const XMLCh* value) {
  next_->textEvent(value);
}

void EventFilter::textEvent(const XMLCh* chars, unsigned int length) {
  next_->textEvent(chars, length);
}

void EventFilter::commentEvent(const XMLCh* value) {
  next_->commentEvent(value);
}

void EventFilter::attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* value,
                                 const XMLCh* typeURI, const XMLCh* typeName) {
  next_->attributeEvent(prefix, uri, localname, value, typeURI, typeName);
}

void EventFilter::namespaceEvent(const XMLCh* prefix, const XMLCh* uri) {
  next_->namespaceEvent(prefix, uri);
}

// As with the location, the inherited default would drop atomic values without any error.
void EventFilter::atomicItemEvent(AnyAtomicTypeEnums::AtomicObjectType type, const XMLCh* value, const XMLCh* typeURI,
                                  const XMLCh* typeName) {
  next_->atomicItemEvent(type, value, typeURI, typeName);
}

// Travels down the chain like any other event; a filter whose input is just part of a larger
// stream has to override this.
void EventFilter::endEvent() {
  next_->endEvent();
}
