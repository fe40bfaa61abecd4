// Namespace declarations and prefix renaming for a stream about to become XML text.
#include <vantor/events/NSFixupFilter.hpp>

#include <vantor/utils/XPath2Utils.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

XERCES_CPP_NAMESPACE_USE

namespace {

bool isEmpty(const XMLCh* s) {
  return s == nullptr || *s == 0;
}

bool isXMLPrefix(const XMLCh* prefix) {
  return XMLString::equals(prefix, XMLUni::fgXMLString) && prefix != nullptr;
}

}  // namespace

NSFixupFilter::NSFixupFilter(EventHandler* next, XPath2MemoryManager* mm)
  : EventFilter(next),
    mm_(mm),
    elementPrefixes_(VantorAllocator<const XMLCh*>(mm)),
    bindings_(VantorAllocator<Binding>(mm)) {}

NSFixupFilter::~NSFixupFilter() = default;

const NSFixupFilter::Binding* NSFixupFilter::findPrefix(const XMLCh* prefix) const {
  for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it) {
    if (XMLString::equals(it->prefix, prefix)) return &*it;
  }
  return nullptr;
}

void NSFixupFilter::bind(const XMLCh* prefix, const XMLCh* uri) {
  bindings_.push_back(Binding{isEmpty(prefix) ? nullptr : pooled(prefix), isEmpty(uri) ? nullptr : pooled(uri), depth_});
}

const XMLCh* NSFixupFilter::pooled(const XMLCh* s) {
  const XMLCh*& recent = recentlyPooled_[(s[0] * 31u + s[1]) % recentlyPooled_.size()];
  if (recent == nullptr || !XMLString::equals(recent, s)) recent = mm_->getPooledString(s);
  return recent;
}

bool NSFixupFilter::definePrefix(const XMLCh*& prefix, const XMLCh* uri, bool isAttribute, bool allowRename) {
  if (isEmpty(prefix)) prefix = nullptr;
  if (isAttribute && isEmpty(uri)) return false;
  if (isXMLPrefix(prefix)) return false;
  // The XML namespace may be bound to no other prefix, nor declared.
  if (XMLString::equals(uri, XMLUni::fgXMLURIName)) {
    prefix = XMLUni::fgXMLString;
    return false;
  }
  // An attribute in a namespace needs a prefix.
  if (isAttribute && isEmpty(prefix)) return renamePrefix(prefix, uri, isAttribute);

  const Binding* inScope = findPrefix(prefix);
  bool declare;
  if (inScope == nullptr) {
    declare = !isEmpty(uri);
  } else if (XMLString::equals(inScope->uri, uri)) {
    declare = false;
  } else if (inScope->depth < depth_) {
    declare = true;
  } else {
    // Two bindings of one prefix on one element. A refused binding is not
    // recorded: it is not in the output, so names must not rely on it.
    if (!allowRename || isEmpty(uri)) return false;
    return renamePrefix(prefix, uri, isAttribute);
  }
  bind(prefix, uri);
  return declare;
}

bool NSFixupFilter::renamePrefix(const XMLCh*& prefix, const XMLCh* uri, bool isAttribute) {
  // A prefix bound to `uri` once serves only while no newer binding has taken it over.
  for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it) {
    if (!XMLString::equals(it->uri, uri) || (isAttribute && it->prefix == nullptr)) continue;
    if (findPrefix(it->prefix) != &*it) continue;
    prefix = it->prefix;
    bind(prefix, uri);
    return false;
  }
  XMLBuffer candidate(32, mm_);
  for (unsigned int n = 1;; ++n) {
    candidate.set(isEmpty(prefix) ? u"ns" : prefix);
    candidate.append(u'_');
    XPath2Utils::numToBuf(n, candidate);
    if (findPrefix(candidate.getRawBuffer()) == nullptr) break;
  }
  prefix = mm_->getPooledString(candidate.getRawBuffer());
  bind(prefix, uri);
  return true;
}

void NSFixupFilter::startDocumentEvent(const XMLCh* documentURI, const XMLCh* encoding) {
  next_->startDocumentEvent(documentURI, encoding);
  ++depth_;
}

void NSFixupFilter::endDocumentEvent() {
  --depth_;
  next_->endDocumentEvent();
}

void NSFixupFilter::startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) {
  ++depth_;
  const bool declare = definePrefix(prefix, uri, /*isAttribute=*/false, /*allowRename=*/true);
  elementPrefixes_.push_back(prefix);
  next_->startElementEvent(prefix, uri, localname);
  if (declare) next_->namespaceEvent(prefix, uri);
}

void NSFixupFilter::endElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* typeURI,
                                    const XMLCh* typeName) {
  if (!elementPrefixes_.empty()) {
    prefix = elementPrefixes_.back();
    elementPrefixes_.pop_back();
  }
  next_->endElementEvent(prefix, uri, localname, typeURI, typeName);
  --depth_;
  while (!bindings_.empty() && bindings_.back().depth > depth_) bindings_.pop_back();
}

void NSFixupFilter::attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* value,
                                   const XMLCh* typeURI, const XMLCh* typeName) {
  if (depth_ != 0 && definePrefix(prefix, uri, /*isAttribute=*/true, /*allowRename=*/true)) {
    next_->namespaceEvent(prefix, uri);
  }
  next_->attributeEvent(prefix, uri, localname, value, typeURI, typeName);
}

void NSFixupFilter::namespaceEvent(const XMLCh* prefix, const XMLCh* uri) {
  if (depth_ != 0 && !isEmpty(prefix) && isEmpty(uri)) {
    // Text never undeclares a prefix, so the outer binding stays in the
    // output; recording the undeclaration makes a later use declare it anew.
    const Binding* inScope = findPrefix(prefix);
    if (inScope != nullptr && inScope->uri != nullptr && inScope->depth < depth_) bind(prefix, nullptr);
    return;
  }
  if (depth_ == 0 || definePrefix(prefix, uri, /*isAttribute=*/false, /*allowRename=*/false)) {
    next_->namespaceEvent(prefix, uri);
  }
}
