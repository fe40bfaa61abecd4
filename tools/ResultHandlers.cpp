// The discarding and timing handlers of the vantor program.
#include "ResultHandlers.hpp"

// Splits a run's time by wrapping every call to the next handler in two clock readings and summing
// the differences. Program::execute puts the filter directly before the serialiser, then subtracts
// the sum from the first run's wall time: 50 ms in all with 20 ms summed reports 30 ms run and 20
// ms serialise. The sum is never reset, so a filter measures one run.
DiscardingHandler::~DiscardingHandler() = default;

TimingFilter::~TimingFilter() = default;

template <class Forward>
void TimingFilter::timed(Forward forward) {
  // A monotonic clock, so a change of system time cannot make a difference negative.
  const auto start = std::chrono::steady_clock::now();
  forward();
  // Skipped when the forwarded call throws, so that event's time is not counted.
  elapsed_ += std::chrono::steady_clock::now() - start;
}

void TimingFilter::startDocumentEvent(const XMLCh* documentURI, const XMLCh* encoding) {
  timed([&] { next_->startDocumentEvent(documentURI, encoding); });
}

void TimingFilter::endDocumentEvent() {
  timed([&] { next_->endDocumentEvent(); });
}

void TimingFilter::startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) {
  timed([&] { next_->startElementEvent(prefix, uri, localname); });
}

void TimingFilter::endElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname,
                                   const XMLCh* typeURI, const XMLCh* typeName) {
  timed([&] { next_->endElementEvent(prefix, uri, localname, typeURI, typeName); });
}

void TimingFilter::piEvent(const XMLCh* target, const XMLCh* value) {
  timed([&] { next_->piEvent(target, value); });
}

void TimingFilter::textEvent(const XMLCh* value) {
  timed([&] { next_->textEvent(value); });
}

// Keeps the length overload, since the characters need not end in a null.
void TimingFilter::textEvent(const XMLCh* chars, unsigned int length) {
  timed([&] { next_->textEvent(chars, length); });
}

void TimingFilter::commentEvent(const XMLCh* value) {
  timed([&] { next_->commentEvent(value); });
}

void TimingFilter::attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* value,
                                  const XMLCh* typeURI, const XMLCh* typeName) {
  timed([&] { next_->attributeEvent(prefix, uri, localname, value, typeURI, typeName); });
}

void TimingFilter::namespaceEvent(const XMLCh* prefix, const XMLCh* uri) {
  timed([&] { next_->namespaceEvent(prefix, uri); });
}

void TimingFilter::atomicItemEvent(AnyAtomicTypeEnums::AtomicObjectType type, const XMLCh* value,
                                   const XMLCh* typeURI, const XMLCh* typeName) {
  timed([&] { next_->atomicItemEvent(type, value, typeURI, typeName); });
}

// Timed too, so work the serialiser does at the end of the stream counts.
void TimingFilter::endEvent() {
  timed([&] { next_->endEvent(); });
}
