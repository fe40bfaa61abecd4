// The content rules of a new element: attributes before content, names once.
#include "ElemConstructFilter.hpp"

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/util/XMLString.hpp>

XERCES_CPP_NAMESPACE_USE

bool ElemConstructFilter::AttrRecord::operator<(const AttrRecord& other) const {
  const int byName = XMLString::compareString(name, other.name);
  if (byName != 0) return byName < 0;
  return XMLString::compareString(uri, other.uri) < 0;
}

ElemConstructFilter::ElemConstructFilter(EventHandler* next, const LocationInfo* location, XPath2MemoryManager* mm)
  : EventFilter(next), mm_(mm), location_(location) {}

ElemConstructFilter::~ElemConstructFilter() = default;

void ElemConstructFilter::startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) {
  contentSeen_ = true;
  ++level_;
  next_->startElementEvent(prefix, uri, localname);
}

void ElemConstructFilter::endElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname,
                                          const XMLCh* typeURI, const XMLCh* typeName) {
  next_->endElementEvent(prefix, uri, localname, typeURI, typeName);
  --level_;
}

void ElemConstructFilter::piEvent(const XMLCh* target, const XMLCh* value) {
  contentSeen_ = true;
  next_->piEvent(target, value);
}

void ElemConstructFilter::textEvent(const XMLCh* value) {
  contentSeen_ = true;
  next_->textEvent(value);
}

void ElemConstructFilter::textEvent(const XMLCh* chars, unsigned int length) {
  contentSeen_ = true;
  next_->textEvent(chars, length);
}

void ElemConstructFilter::commentEvent(const XMLCh* value) {
  contentSeen_ = true;
  next_->commentEvent(value);
}

void ElemConstructFilter::record(const XMLCh* operation, const XMLCh* uri, const XMLCh* name, const XMLCh* lateReason,
                                 const XMLCh* duplicateReason) {
  if (contentSeen_) VANTOR_RAISE(ASTException, operation, lateReason, location_);
  const AttrRecord entry{mm_->getPooledString(uri), mm_->getPooledString(name)};
  if (!seen_.insert(entry).second) VANTOR_RAISE(ASTException, operation, duplicateReason, location_);
}

void ElemConstructFilter::attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname,
                                         const XMLCh* value, const XMLCh* typeURI, const XMLCh* typeName) {
  if (level_ == 0)
    record(u"ElemConstructFilter::attributeEvent", uri, localname,
           u"Attribute nodes must be created before the other content of an element [err:XQTY0024]",
           u"An element has two attributes with the same expanded name [err:XQDY0025]");
  next_->attributeEvent(prefix, uri, localname, value, typeURI, typeName);
}

void ElemConstructFilter::namespaceEvent(const XMLCh* prefix, const XMLCh* uri) {
  if (level_ == 0)
    record(u"ElemConstructFilter::namespaceEvent", prefix, nullptr,
           u"Namespace nodes must be created before the other content of an element [err:XQTY0024]",
           u"An element has two namespaces for the same prefix [err:XQDY0025]");
  next_->namespaceEvent(prefix, uri);
}
