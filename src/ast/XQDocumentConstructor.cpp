// Document constructors: the content as children of a new document.
#include <vantor/ast/XQDocumentConstructor.hpp>

#include "DocConstructFilter.hpp"

#include <vantor/ast/XQContentSequence.hpp>
#include <vantor/events/EventHandler.hpp>
#include <vantor/items/Node.hpp>

// Builds a document node around one content expression. Static resolution wraps the expression in
// a content sequence, typing refuses an updating one, and generateEvents runs it between a
// document start and end event. The wrapped content replaces value_, so resolution has to come
// before typing and evaluation.
XQDocumentConstructor::XQDocumentConstructor(ASTNode* value, XPath2MemoryManager* mm)
  : XQDOMConstructor(mm), value_(value) {}

XQDocumentConstructor::~XQDocumentConstructor() = default;

const XMLCh* XQDocumentConstructor::getNodeType() const {
  return Node::document_string;
}

ASTNode* XQDocumentConstructor::staticResolution(StaticContext* context) {
  XPath2MemoryManager* mm = getMemoryManager();
  ASTNode* content = new (mm) XQContentSequence(value_, mm);
  content->setLocationInfo(this);
  value_ = content->staticResolution(context);
  return this;
}

ASTNode* XQDocumentConstructor::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  addPart(value_, u"XQDocumentConstructor::staticTyping",
          u"It is a static error for the content expression of a document node constructor to be an updating "
          u"expression [err:XUST0001]");
  setConstructedType(StaticType(StaticType::DOCUMENT_TYPE));
  return this;
}

EventGenerator::Ptr XQDocumentConstructor::generateEvents(EventHandler* events, DynamicContext* context,
                                                          bool preserveNS, bool preserveType) const {
  events->startDocumentEvent(nullptr, nullptr);
  // Only the content passes through the filter; the document's own start and end events go
  // straight to the receiver. The filter lives on the stack, which suffices because the content is
  // run to its end here and no tail generator is returned.
  DocConstructFilter filter(events, this);
  EventGenerator::run(value_, &filter, context, preserveNS, preserveType);
  events->endDocumentEvent();
  return EventGenerator::Ptr();
}
