// Undeclares, on each child of the outermost element, the outer prefixes the child does not need.
#include <vantor/events/NoInheritFilter.hpp>

namespace {

// No prefix travels as null; a zero-length prefix means the same.
std::u16string_view keyOf(const XMLCh* prefix) {
  return prefix != nullptr ? std::u16string_view(prefix) : std::u16string_view();
}

}  // namespace

NoInheritFilter::NoInheritFilter(EventHandler* next, XPath2MemoryManager* mm)
  : EventFilter(next),
    mm_(mm),
    topPrefixes_(VantorAllocator<const XMLCh*>(mm)),
    topSet_(7, std::hash<std::u16string_view>(), std::equal_to<std::u16string_view>(),
            VantorAllocator<std::u16string_view>(mm)),
    childSet_(7, std::hash<std::u16string_view>(), std::equal_to<std::u16string_view>(),
              VantorAllocator<std::u16string_view>(mm)) {}

NoInheritFilter::~NoInheritFilter() = default;

// The outermost element records the prefixes it uses with a namespace; a
// child records every prefix it uses or declares, since even a binding to no
// namespace (an undeclaration of its own) settles that prefix.
void NoInheritFilter::addPrefix(const XMLCh* prefix, const XMLCh* uri, bool anyURIAtChild) {
  const XMLCh* pooled = prefix != nullptr && *prefix != 0 ? mm_->getPooledString(prefix) : nullptr;
  if (depth_ == 1 && uri != nullptr) {
    if (topSet_.insert(keyOf(pooled)).second) topPrefixes_.push_back(pooled);
  } else if (depth_ == 2 && (anyURIAtChild || uri != nullptr)) {
    childSet_.insert(keyOf(pooled));
  }
}

void NoInheritFilter::checkOpenChild() {
  if (!childOpen_) return;
  childOpen_ = false;
  if (depth_ != 2) return;
  for (const XMLCh* prefix : topPrefixes_) {
    if (childSet_.count(keyOf(prefix)) == 0) next_->namespaceEvent(prefix, nullptr);
  }
}

void NoInheritFilter::startDocumentEvent(const XMLCh* documentURI, const XMLCh* encoding) {
  ++depth_;
  next_->startDocumentEvent(documentURI, encoding);
}

void NoInheritFilter::endDocumentEvent() {
  next_->endDocumentEvent();
  --depth_;
}

void NoInheritFilter::endEvent() {
  next_->endEvent();
  depth_ = 0;
}

void NoInheritFilter::startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) {
  checkOpenChild();
  ++depth_;
  next_->startElementEvent(prefix, uri, localname);
  if (depth_ == 2) {
    childSet_.clear();
    childOpen_ = true;
  }
  addPrefix(prefix, uri, /*anyURIAtChild=*/true);
}

void NoInheritFilter::endElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname,
                                      const XMLCh* typeURI, const XMLCh* typeName) {
  checkOpenChild();
  next_->endElementEvent(prefix, uri, localname, typeURI, typeName);
  --depth_;
}

void NoInheritFilter::attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* value,
                                     const XMLCh* typeURI, const XMLCh* typeName) {
  next_->attributeEvent(prefix, uri, localname, value, typeURI, typeName);
  addPrefix(prefix, uri, /*anyURIAtChild=*/false);
}

void NoInheritFilter::namespaceEvent(const XMLCh* prefix, const XMLCh* uri) {
  next_->namespaceEvent(prefix, uri);
  addPrefix(prefix, uri, /*anyURIAtChild=*/true);
}

void NoInheritFilter::piEvent(const XMLCh* target, const XMLCh* value) {
  checkOpenChild();
  next_->piEvent(target, value);
}

void NoInheritFilter::textEvent(const XMLCh* value) {
  checkOpenChild();
  next_->textEvent(value);
}

void NoInheritFilter::textEvent(const XMLCh* chars, unsigned int length) {
  checkOpenChild();
  next_->textEvent(chars, length);
}

void NoInheritFilter::commentEvent(const XMLCh* value) {
  checkOpenChild();
  next_->commentEvent(value);
}
