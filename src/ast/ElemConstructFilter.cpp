// The content rules of a new element: attributes before content, names once,
// and no prefix bound twice.
#include "ElemConstructFilter.hpp"

#include <vantor/context/StaticContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATUntypedAtomic.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/schema/DocumentCache.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <string>

// Checks the events that make up one element's content and passes them on, changing an attribute's
// prefix where the element already binds it to another URI. Each handler reads or updates three
// pieces of shared state: the nesting level, whether content has begun, and the names and bindings
// met so far. At level 0, attributes and namespaces go through record, and attributes then through
// attributePrefix, which may send a namespace event of its own. The check on copied typed values
// runs only after checkNamespaceSensitiveCopies has supplied a context.
XERCES_CPP_NAMESPACE_USE

bool ElemConstructFilter::AttrRecord::operator<(const AttrRecord& other) const {
  // Two records that are equal in both fields sort neither way, which is how the set recognises a
  // duplicate. Namespace records have a null name, so among them the prefix held in uri decides.
  const int byName = XMLString::compareString(name, other.name);
  if (byName != 0) return byName < 0;
  return XMLString::compareString(uri, other.uri) < 0;
}

namespace {

const XMLCh notationType[] = u"NOTATION";

std::u16string text(const XMLCh* s) {
  return s != nullptr ? std::u16string(s) : std::u16string();
}

}  // namespace

ElemConstructFilter::ElemConstructFilter(EventHandler* next, const LocationInfo* location, XPath2MemoryManager* mm,
                                         const XMLCh* elementPrefix, const XMLCh* elementURI)
  : EventFilter(next),
    mm_(mm),
    location_(location),
    elementPrefix_(elementPrefix != nullptr ? elementPrefix : u""),
    elementURI_(elementURI != nullptr ? elementURI : u"") {}

ElemConstructFilter::~ElemConstructFilter() = default;

void ElemConstructFilter::checkNamespaceSensitiveCopies(const StaticContext* context, bool namespacesPreserved) {
  typeContext_ = context;
  namespacesPreserved_ = namespacesPreserved;
}

void ElemConstructFilter::checkTypedValue(bool bindingsMayBeLost, const XMLCh* typeURI, const XMLCh* typeName) const {
  // A null context means the check was not switched on, and a node without a type name has nothing
  // to look up.
  if (typeContext_ == nullptr || !bindingsMayBeLost || typeName == nullptr) return;
  // Untyped trees, the common case, answer before any derivation is looked up.
  const XMLCh* xs = SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
  if (XMLString::equals(typeURI, xs) &&
      (XMLString::equals(typeName, DocumentCache::g_szUntyped) ||
       XMLString::equals(typeName, SchemaSymbols::fgATTVAL_ANYTYPE) ||
       XMLString::equals(typeName, ATUntypedAtomic::fgDT_UNTYPEDATOMIC)))
    return;
  // The type has to derive from neither xs:QName nor NOTATION to pass, since values of both kinds
  // refer to a prefix binding.
  if (!typeContext_->isTypeOrDerivedFromType(typeURI, typeName, xs, SchemaSymbols::fgDT_QNAME) &&
      !typeContext_->isTypeOrDerivedFromType(typeURI, typeName, xs, notationType))
    return;
  VANTOR_RAISE(XPath2TypeMatchException, u"ElemConstructFilter::checkTypedValue",
               u"A copied node with a namespace-sensitive typed value would lose the namespace bindings it needs "
               u"[err:XQTY0086]",
               location_);
}

void ElemConstructFilter::startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) {
  contentSeen_ = true;
  ++level_;
  next_->startElementEvent(prefix, uri, localname);
}

void ElemConstructFilter::endElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname,
                                          const XMLCh* typeURI, const XMLCh* typeName) {
  // The type of an element comes with its end event, so this is the earliest point at which its
  // typed value can be checked.
  checkTypedValue(!namespacesPreserved_, typeURI, typeName);
  next_->endElementEvent(prefix, uri, localname, typeURI, typeName);
  --level_;
}

void ElemConstructFilter::piEvent(const XMLCh* target, const XMLCh* value) {
  contentSeen_ = true;
  next_->piEvent(target, value);
}

// A zero-length text makes no node, so attributes may still follow it.
void ElemConstructFilter::textEvent(const XMLCh* value) {
  if (value == nullptr || *value == 0) return;
  contentSeen_ = true;
  next_->textEvent(value);
}

void ElemConstructFilter::textEvent(const XMLCh* chars, unsigned int length) {
  if (length == 0) return;
  contentSeen_ = true;
  next_->textEvent(chars, length);
}

void ElemConstructFilter::commentEvent(const XMLCh* value) {
  contentSeen_ = true;
  next_->commentEvent(value);
}

void ElemConstructFilter::record(const XMLCh* operation, const XMLCh* uri, const XMLCh* name, const XMLCh* lateReason,
                                 const XMLCh* duplicateReason) {
  // Lateness is tested before duplication, so an attribute that is both late and repeated raises
  // XQTY0024.
  if (contentSeen_) VANTOR_RAISE(ASTException, operation, lateReason, location_);
  // The set keeps bare pointers, so the strings are pooled first and do not depend on how long the
  // event's own buffers last.
  const AttrRecord entry{mm_->getPooledString(uri), mm_->getPooledString(name)};
  if (!seen_.insert(entry).second) VANTOR_RAISE(ASTException, operation, duplicateReason, location_);
}

const XMLCh* ElemConstructFilter::boundURI(const XMLCh* prefix) const {
  // A null prefix is compared as the empty string, the same form the constructor gives a missing
  // element prefix, so an unprefixed element answers for it.
  if (XMLString::equals(prefix != nullptr ? prefix : u"", elementPrefix_)) return elementURI_;
  if (bindings_.empty()) return nullptr;
  const auto found = bindings_.find(text(prefix));
  return found != bindings_.end() ? found->second.c_str() : nullptr;
}

const XMLCh* ElemConstructFilter::attributePrefix(const XMLCh* prefix, const XMLCh* uri) {
  // Without a prefix or without a URI there is no binding to make or to clash with.
  if (prefix == nullptr || *prefix == 0 || uri == nullptr || *uri == 0) return prefix;
  const XMLCh* bound = boundURI(prefix);
  if (bound == nullptr) {
    // The first attribute to use a free prefix claims it, so a later one with the same prefix and
    // another URI is given a different prefix.
    bindings_.emplace(prefix, uri);
    return prefix;
  }
  if (XMLString::equals(bound, uri)) return prefix;
  // The first prefix in order that binds the URI, the element's own among the others.
  const XMLCh* reused = *elementPrefix_ != 0 && XMLString::equals(elementURI_, uri) ? elementPrefix_ : nullptr;
  for (const auto& binding : bindings_) {
    // The map runs in prefix order, so the search can stop once the element's own prefix sorts
    // first. With element prefix b and bindings a and c to the same URI, a is taken; with only c,
    // b stays.
    if (reused != nullptr && XMLString::compareString(reused, binding.first.c_str()) < 0) break;
    // The empty prefix is passed over, because an unprefixed attribute is in no namespace and
    // would lose its URI.
    if (!binding.first.empty() && binding.second == uri) {
      reused = binding.first.c_str();
      break;
    }
  }
  if (reused != nullptr) return mm_->getPooledString(reused);
  for (unsigned int n = 1;; ++n) {
    std::u16string candidate = std::u16string(prefix) + u"_";
    for (const char digit : std::to_string(n)) candidate += static_cast<char16_t>(digit);
    // A candidate bound to whatever URI is skipped: if p clashes and p_1 is in use, the attribute
    // gets p_2.
    if (boundURI(candidate.c_str()) != nullptr) continue;
    bindings_.emplace(candidate, uri);
    const XMLCh* renamed = mm_->getPooledString(candidate.c_str());
    // The receiver must learn the new binding before the attribute that uses it, which
    // attributeEvent forwards only after this call returns.
    next_->namespaceEvent(renamed, uri);
    return renamed;
  }
}

void ElemConstructFilter::attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname,
                                         const XMLCh* value, const XMLCh* typeURI, const XMLCh* typeName) {
  // This runs before record, so an attribute that is both namespace-sensitive and late raises
  // XQTY0086, not XQTY0024.
  checkTypedValue(level_ == 0 || !namespacesPreserved_, typeURI, typeName);
  if (level_ == 0) {
    record(u"ElemConstructFilter::attributeEvent", uri, localname,
           u"Attribute nodes must be created before the other content of an element [err:XQTY0024]",
           u"An element has two attributes with the same expanded name [err:XQDY0025]");
    prefix = attributePrefix(prefix, uri);
  }
  next_->attributeEvent(prefix, uri, localname, value, typeURI, typeName);
}

void ElemConstructFilter::namespaceEvent(const XMLCh* prefix, const XMLCh* uri) {
  if (level_ == 0) {
    // The prefix goes in the URI slot with a null name. Attribute records carry a local name, so
    // both kinds can share one set without colliding.
    record(u"ElemConstructFilter::namespaceEvent", prefix, nullptr,
           u"Namespace nodes must be created before the other content of an element [err:XQTY0024]",
           u"An element has two namespaces for the same prefix [err:XQDY0025]");
    if (boundURI(prefix) == nullptr) bindings_.emplace(text(prefix), text(uri));
  }
  next_->namespaceEvent(prefix, uri);
}
