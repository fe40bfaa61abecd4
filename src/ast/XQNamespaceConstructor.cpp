// Namespace constructors: the rules on prefix and URI, the event.
#include <vantor/ast/XQNamespaceConstructor.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/events/EventHandler.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/Node.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLChar.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

// Evaluates a prefix and a URI, checks each alone and then as a pair, and sends a single namespace
// event. The expressions are kept in the base class, which also types them. Every check comes
// before the event, so a constructor that fails has sent no namespace to the handler.
XERCES_CPP_NAMESPACE_USE

XQNamespaceConstructor::XQNamespaceConstructor(ASTNode* prefix, const VectorOfASTNodes* parts, XPath2MemoryManager* mm)
  : XQNamedValueConstructor(prefix, parts, mm) {}

XQNamespaceConstructor::~XQNamespaceConstructor() = default;

const XMLCh* XQNamespaceConstructor::getNodeType() const {
  return Node::namespace_string;
}

ASTNode* XQNamespaceConstructor::staticResolution(StaticContext* context) {
  name_ = resolveAtomized(name_, context);
  resolveAtomizedParts(children_, context);
  return this;
}

ASTNode* XQNamespaceConstructor::staticTypingImpl(StaticContext*) {
  typeNameAndParts(
      u"XQNamespaceConstructor::staticTyping",
      u"It is a static error for the name expression of an namespace constructor to be an updating expression "
      u"[err:XUST0001]",
      u"It is a static error for the a value expression of an namespace constructor to be an updating "
      u"expression [err:XUST0001]",
      StaticType(StaticType::NAMESPACE_TYPE));
  return this;
}

EventGenerator::Ptr XQNamespaceConstructor::generateEvents(EventHandler* events, DynamicContext* context, bool,
                                                           bool) const {
  static const XMLCh operation[] = u"XQNamespaceConstructor::generateEvents";
  // A prefix expression that yields nothing binds the default namespace.
  const Item::Ptr prefixItem = name_->createResult(context, 0)->next(context);
  const XMLCh* prefix = prefixItem.notNull() ? prefixItem->asString(context) : XMLUni::fgZeroLenString;
  // The empty prefix is let through first because a zero-length string is not an NCName. A prefix
  // such as "a:b" fails, since an NCName has no colon.
  if (*prefix != 0 && !XMLChar1_0::isValidNCName(prefix, XMLString::stringLen(prefix)))
    VANTOR_RAISE(ASTException, operation,
                 u"The name for the namespace node must be either a zero-length string or a valid xs:NCName "
                 u"[err:XTDE0920]",
                 this);
  // This needs its own test because "xmlns" is a valid NCName and passes the one above.
  if (XMLString::equals(prefix, XMLUni::fgXMLNSString))
    VANTOR_RAISE(ASTException, operation, u"The name for the namespace node must not be \"xmlns\" [err:XTDE0920]",
                 this);

  XMLBuffer uri(63, XMLPlatformUtils::fgMemoryManager);
  // Without value parts the buffer stays empty and the next test raises, just as for parts that
  // yield no text.
  if (children_ != nullptr) getStringValue(*children_, uri, context);
  if (uri.isEmpty())
    VANTOR_RAISE(ASTException, operation, u"The value for the namespace node must not be empty [err:XTDE0930]", this);
  // The prefix "xml" and its URI must occur together or not at all, so the two flags must agree.
  // Prefix "xml" with "urn:a" raises in the first test below; prefix "p", or the empty prefix,
  // with the XML URI raises in the second.
  const bool xmlPrefix = XMLString::equals(prefix, XMLUni::fgXMLString);
  const bool xmlURI = XMLString::equals(uri.getRawBuffer(), XMLUni::fgXMLURIName);
  if (xmlPrefix && !xmlURI)
    VANTOR_RAISE(ASTException, operation,
                 u"The name for the namespace node must not be \"xml\"  when the value is not "
                 u"\"http://www.w3.org/XML/1998/namespace\" [err:XTDE0925]",
                 this);
  if (xmlURI && !xmlPrefix)
    VANTOR_RAISE(ASTException, operation,
                 u"The value for the namespace node must not be \"http://www.w3.org/XML/1998/namespace\"  when the "
                 u"name is not \"xml\" [err:XTDE0925]",
                 this);
  // The URI lies in a local buffer that ends with this method, so the pointer is good only during
  // the call.
  events->namespaceEvent(prefix, uri.getRawBuffer());
  return EventGenerator::Ptr();
}
