// Constructor content: atomic values joined by single spaces, documents dissolved.
#include <vantor/events/ContentSequenceFilter.hpp>

// Turns a sequence of items into element content on its way to `next_`. Atomic values become text,
// and one flag, `lastWasAtomic_`, remembers whether the previous one needs a space after it. The
// events overridden here that carry other content clear the flag before they are forwarded, while
// document boundaries and the end of the stream stop here.
ContentSequenceFilter::~ContentSequenceFilter() = default;

void ContentSequenceFilter::startDocumentEvent(const XMLCh*, const XMLCh*) {}

void ContentSequenceFilter::endDocumentEvent() {}

// The content's end is not the end of the receiver's stream, so it is not passed on.
void ContentSequenceFilter::endEvent() {}

void ContentSequenceFilter::atomicItemEvent(AnyAtomicTypeEnums::AtomicObjectType, const XMLCh* value, const XMLCh*,
                                            const XMLCh*) {
  // The space goes before a value, never after, so none trails: 1, 2 gives "1", " ", "2", but 1, a
  // comment, 2 gives no space.
  if (lastWasAtomic_) next_->textEvent(u" ");
  next_->textEvent(value);
  lastWasAtomic_ = true;
}

// An end tag does not separate two atomic values of the content: an element
// between them always comes with its start, which does.

void ContentSequenceFilter::startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) {
  lastWasAtomic_ = false;
  next_->startElementEvent(prefix, uri, localname);
}

void ContentSequenceFilter::piEvent(const XMLCh* target, const XMLCh* value) {
  lastWasAtomic_ = false;
  next_->piEvent(target, value);
}

void ContentSequenceFilter::textEvent(const XMLCh* value) {
  lastWasAtomic_ = false;
  next_->textEvent(value);
}

void ContentSequenceFilter::textEvent(const XMLCh* chars, unsigned int length) {
  lastWasAtomic_ = false;
  next_->textEvent(chars, length);
}

void ContentSequenceFilter::commentEvent(const XMLCh* value) {
  lastWasAtomic_ = false;
  next_->commentEvent(value);
}

void ContentSequenceFilter::attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname,
                                           const XMLCh* value, const XMLCh* typeURI, const XMLCh* typeName) {
  lastWasAtomic_ = false;
  next_->attributeEvent(prefix, uri, localname, value, typeURI, typeName);
}

void ContentSequenceFilter::namespaceEvent(const XMLCh* prefix, const XMLCh* uri) {
  lastWasAtomic_ = false;
  next_->namespaceEvent(prefix, uri);
}
