// Text constructors: one text node, or none for empty content.
#include <vantor/ast/XQTextConstructor.hpp>

#include <vantor/events/EventHandler.hpp>
#include <vantor/items/Node.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

// Turns the atomized content of a text constructor into at most one text event. Static resolution
// prepares the content for atomization, and typing rejects an updating expression and declares
// zero or one text node. At run time the string is gathered in a buffer and passed on in one
// piece, with no generator left for the caller to continue.
XERCES_CPP_NAMESPACE_USE

XQTextConstructor::XQTextConstructor(ASTNode* value, XPath2MemoryManager* mm) : XQDOMConstructor(mm), value_(value) {}

XQTextConstructor::~XQTextConstructor() = default;

const XMLCh* XQTextConstructor::getNodeType() const {
  return Node::text_string;
}

ASTNode* XQTextConstructor::staticResolution(StaticContext* context) {
  value_ = resolveAtomized(value_, context);
  return this;
}

ASTNode* XQTextConstructor::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  addPart(value_, u"XQTextConstructor::staticTyping",
          u"It is a static error for the value expression of a text node constructor to be an updating expression "
          u"[err:XUST0001]");
  setConstructedType(StaticType(StaticType::TEXT_TYPE, 0, 1));
  return this;
}

EventGenerator::Ptr XQTextConstructor::generateEvents(EventHandler* events, DynamicContext* context, bool, bool) const {
  XMLBuffer text(63, XMLPlatformUtils::fgMemoryManager);
  // A false return sends no event at all, which is why the static type allows zero nodes.
  if (getStringValue(value_, text, context)) events->textEvent(text.getRawBuffer());
  return EventGenerator::Ptr();
}
