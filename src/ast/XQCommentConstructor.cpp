// Comment constructors: the content checked (queries) or mended (stylesheets).
#include <vantor/ast/XQCommentConstructor.hpp>

#include <vantor/events/EventHandler.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/Node.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

// Builds a comment from the string value of its content and sends it as one event. Static
// resolution atomizes the content, and evaluation gathers it in a buffer before anything is sent.
// Text that a comment may not hold is then either spaced out, for stylesheets, or raised as an
// error.
XERCES_CPP_NAMESPACE_USE

namespace {

bool endsComment(const XMLCh* text, XMLSize_t length) {
  // A final hyphen would join the closing delimiter and form a double hyphen. "a-b" passes, while
  // "a--b" is caught at i = 2; empty text passes too.
  if (length != 0 && text[length - 1] == u'-') return true;
  for (XMLSize_t i = 1; i < length; ++i) {
    if (text[i] == u'-' && text[i - 1] == u'-') return true;
  }
  return false;
}

/// A space between adjacent hyphens and after a final one.
void separateHyphens(const XMLCh* text, XMLSize_t length, XMLBuffer& out) {
  // Every hyphen is kept and only spaces are added: "a--" becomes "a- - ", the last space coming
  // from the check after the loop.
  for (XMLSize_t i = 0; i < length; ++i) {
    if (text[i] == u'-' && i != 0 && text[i - 1] == u'-') out.append(u' ');
    out.append(text[i]);
  }
  if (length != 0 && text[length - 1] == u'-') out.append(u' ');
}

}  // namespace

XQCommentConstructor::XQCommentConstructor(ASTNode* value, XPath2MemoryManager* mm, bool isXSLT)
  : XQDOMConstructor(mm), value_(value), isXSLT_(isXSLT) {}

XQCommentConstructor::~XQCommentConstructor() = default;

const XMLCh* XQCommentConstructor::getNodeType() const {
  return Node::comment_string;
}

ASTNode* XQCommentConstructor::staticResolution(StaticContext* context) {
  value_ = resolveAtomized(value_, context);
  return this;
}

ASTNode* XQCommentConstructor::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  // Also rejects an updating expression as content, with the message given.
  addPart(value_, u"XQCommentConstructor::staticTyping",
          u"It is a static error for the value expression of a comment node constructor to be an updating "
          u"expression [err:XUST0001]");
  setConstructedType(StaticType(StaticType::COMMENT_TYPE));
  return this;
}

EventGenerator::Ptr XQCommentConstructor::generateEvents(EventHandler* events, DynamicContext* context, bool,
                                                         bool) const {
  XMLBuffer content(63, XMLPlatformUtils::fgMemoryManager);
  getStringValue(value_, content, context);
  if (isXSLT_) {
    // The extra 16 is just initial room for added spaces; the buffer grows if more are needed.
    XMLBuffer mended(content.getLen() + 16, XMLPlatformUtils::fgMemoryManager);
    separateHyphens(content.getRawBuffer(), content.getLen(), mended);
    events->commentEvent(mended.getRawBuffer());
    return EventGenerator::Ptr();
  }
  // Checked before the event is sent, so a failing constructor passes no comment on to the
  // receiver.
  if (endsComment(content.getRawBuffer(), content.getLen()))
    VANTOR_RAISE(ASTException, u"DOM Constructor",
                 u"It is a dynamic error if the result of the content expression of a computed comment constructor "
                 u"contains two adjacent hyphens or ends with a hyphen. [err:XQDY0072]",
                 this);
  events->commentEvent(content.getRawBuffer());
  return EventGenerator::Ptr();
}
