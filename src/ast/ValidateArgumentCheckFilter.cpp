// The rules on the operand of validation, checked as its events pass.
#include <vantor/ast/ValidateArgumentCheckFilter.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/schema/DocumentCache.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

// Passes events on to the next handler while checking that they form exactly one document or
// element, and that a document has one element child and no text child. The state is a depth,
// level_, which start events raise and end events lower, together with flags for a root seen,
// being in a document and its element seen. Start, text and other content events are checked
// before they are forwarded, so the next handler does not receive the one that breaks a rule.
// checkDocumentChildren() applies the document rules to a finished node instead of to events.
XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh notOneNode[] =
    u"The expression to be validated must evaluate to exactly one document or element node [err:XQTY0030]";
const XMLCh notOneChild[] = u"A document being validated must have exactly one child element [err:XQDY0061]";
const XMLCh textChild[] =
    u"A document being validated can only have element, comments and processing instructions as children "
    u"[err:XQDY0061]";

}  // namespace

ValidateArgumentCheckFilter::ValidateArgumentCheckFilter(EventHandler* next, DocumentCacheEnums::ValidationMode mode,
                                                         DynamicContext* context, const LocationInfo* location)
  : EventFilter(next), mode_(mode), location_(location), context_(context) {}

ValidateArgumentCheckFilter::~ValidateArgumentCheckFilter() = default;

void ValidateArgumentCheckFilter::raise(const XMLCh* reason) const {
  VANTOR_RAISE(DynamicErrorException, u"XQValidate::generateEvents", reason, location_);
}

void ValidateArgumentCheckFilter::raiseNotOneNode() const {
  raise(notOneNode);
}

void ValidateArgumentCheckFilter::checkNotTopLevel() const {
  // At depth 0 no document or element is open, so the event would be an item of its own, such as a
  // lone attribute or comment.
  if (level_ == 0) raise(notOneNode);
}

void ValidateArgumentCheckFilter::checkText() const {
  checkNotTopLevel();
  // inDocument_ stays true inside the document's elements, so the depth is needed to single out
  // direct children: text within the document element arrives at level 2 or deeper and passes. The
  // text itself is not looked at, so an empty one is refused as well.
  if (inDocument_ && level_ == 1) raise(textChild);
}

void ValidateArgumentCheckFilter::checkDocumentChildren(const Node& document) const {
  Result children = document.dmChildren(context_, location_);
  int elements = 0;
  // The loop goes on after the first element because a later text or second element must still
  // raise. Comments and processing instructions are passed over.
  while (const Item::Ptr child = children->next(context_)) {
    const XMLCh* kind = static_cast<const Node*>(child.get())->dmNodeKind();
    // Kinds are compared by address, which relies on dmNodeKind() returning these very constants.
    if (kind == Node::text_string) raise(textChild);
    if (kind == Node::element_string && ++elements > 1) raise(notOneChild);
  }
  if (elements == 0) raise(notOneChild);
}

void ValidateArgumentCheckFilter::startDocumentEvent(const XMLCh* documentURI, const XMLCh* encoding) {
  // seenRoot_ stays set after the root closes. For the sequence (<a/>, <b/>), a takes the depth to
  // 1 and back to 0, and b then raises here.
  if (seenRoot_ && level_ == 0) raise(notOneNode);
  seenRoot_ = true;
  inDocument_ = true;
  seenDocumentElement_ = false;
  ++level_;
  next_->startDocumentEvent(documentURI, encoding);
}

void ValidateArgumentCheckFilter::endDocumentEvent() {
  // Reached with the flag unset when the document was empty or held only comments and processing
  // instructions.
  if (!seenDocumentElement_) raise(notOneChild);
  next_->endDocumentEvent();
  inDocument_ = false;
  --level_;
}

void ValidateArgumentCheckFilter::startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) {
  if (seenRoot_ && level_ == 0) raise(notOneNode);
  // The root to validate is the first element of the stream or an element directly under the
  // document, where startDocumentEvent() has already set seenRoot_. In <a><b/></a> without a
  // document, b is at level 1 too but is not a root.
  const bool validatedRoot = !seenRoot_ || (inDocument_ && level_ == 1);
  if (validatedRoot) {
    if (inDocument_ && level_ == 1) {
      if (seenDocumentElement_) raise(notOneChild);
      seenDocumentElement_ = true;
    }
    // Only strict mode demands a global declaration up front; in another mode an undeclared root
    // goes on to the next handler.
    if (mode_ == DocumentCacheEnums::VALIDATION_STRICT &&
        context_->getDocumentCache()->getElementDecl(uri, localname) == nullptr) {
      XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
      reason.set(u"Element {");
      if (uri != nullptr) reason.append(uri);
      reason.append(u"}");
      reason.append(localname);
      reason.append(u" is not defined as a global element [err:XQDY0084]");
      raise(reason.getRawBuffer());
    }
  }
  seenRoot_ = true;
  // Raised only now, since the checks above read the depth outside this element: 0 for a lone
  // root, 1 for a document's child.
  ++level_;
  next_->startElementEvent(prefix, uri, localname);
}

void ValidateArgumentCheckFilter::endElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname,
                                                  const XMLCh* typeURI, const XMLCh* typeName) {
  next_->endElementEvent(prefix, uri, localname, typeURI, typeName);
  --level_;
}

void ValidateArgumentCheckFilter::piEvent(const XMLCh* target, const XMLCh* value) {
  checkNotTopLevel();
  next_->piEvent(target, value);
}

void ValidateArgumentCheckFilter::textEvent(const XMLCh* value) {
  checkText();
  next_->textEvent(value);
}

void ValidateArgumentCheckFilter::textEvent(const XMLCh* chars, unsigned int length) {
  checkText();
  next_->textEvent(chars, length);
}

void ValidateArgumentCheckFilter::commentEvent(const XMLCh* value) {
  checkNotTopLevel();
  next_->commentEvent(value);
}

void ValidateArgumentCheckFilter::attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname,
                                                 const XMLCh* value, const XMLCh* typeURI, const XMLCh* typeName) {
  checkNotTopLevel();
  next_->attributeEvent(prefix, uri, localname, value, typeURI, typeName);
}

void ValidateArgumentCheckFilter::namespaceEvent(const XMLCh* prefix, const XMLCh* uri) {
  checkNotTopLevel();
  next_->namespaceEvent(prefix, uri);
}

void ValidateArgumentCheckFilter::atomicItemEvent(AnyAtomicTypeEnums::AtomicObjectType type, const XMLCh* value,
                                                  const XMLCh* typeURI, const XMLCh* typeName) {
  checkNotTopLevel();
  next_->atomicItemEvent(type, value, typeURI, typeName);
}
