// Attribute constructors: the names that may not be made, xml:id, the event.
#include <vantor/ast/XQAttributeConstructor.hpp>

#include <vantor/ast/XQNameExpression.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/events/EventHandler.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/ATUntypedAtomic.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/dom/DOMXPathNSResolver.hpp>
#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Makes one attribute event from a name expression and a list of value parts. Resolution wraps the
// name so that it yields a QName and atomizes the parts, and typing rejects updating expressions.
// Evaluation computes the name, refuses reserved ones, builds the string value, settles the type
// and a missing prefix, and sends the event. It casts the name item without a check, so it depends
// on resolution having run.
XERCES_CPP_NAMESPACE_USE

namespace {

// Folds the empty string into null, so that callers test for a missing URI or prefix in one way
// only.
const XMLCh* nullIfEmpty(const XMLCh* text) {
  return text != nullptr && *text != 0 ? text : nullptr;
}

/// A prefix for an attribute name in `uri` that came without one: an
/// attribute in a namespace needs one. Prefers a prefix the query binds to it.
const XMLCh* prefixFor(const XMLCh* uri, const DynamicContext* context) {
  // The prefix xml is bound to this namespace by definition, so no resolver is needed.
  if (XMLString::equals(uri, XMLUni::fgXMLURIName)) return XMLUni::fgXMLString;
  const DOMXPathNSResolver* resolver = context->getNSResolver();
  const XMLCh* bound = resolver != nullptr ? nullIfEmpty(resolver->lookupPrefix(uri)) : nullptr;
  // A namespace the query binds to p gives p; one without a binding, or a context without a
  // resolver, gives ns_1.
  return bound != nullptr ? bound : u"ns_1";
}

}  // namespace

XQAttributeConstructor::XQAttributeConstructor(ASTNode* name, const VectorOfASTNodes* parts, XPath2MemoryManager* mm)
  : XQNamedValueConstructor(name, parts, mm) {}

XQAttributeConstructor::~XQAttributeConstructor() = default;

const XMLCh* XQAttributeConstructor::getNodeType() const {
  return Node::attribute_string;
}

ASTNode* XQAttributeConstructor::staticResolution(StaticContext* context) {
  XPath2MemoryManager* mm = getMemoryManager();
  // The default element namespace does not apply to attributes, so a name without a prefix stays
  // in no namespace.
  ASTNode* name = new (mm) XQNameExpression(name_, mm, /*useDefaultNamespace=*/false);
  name->setLocationInfo(this);
  name_ = name->staticResolution(context);
  resolveAtomizedParts(children_, context);
  return this;
}

ASTNode* XQAttributeConstructor::staticTypingImpl(StaticContext*) {
  typeNameAndParts(
      u"XQAttributeConstructor::staticTyping",
      u"It is a static error for the name expression of an attribute constructor to be an updating expression "
      u"[err:XUST0001]",
      u"It is a static error for the a value expression of an attribute constructor to be an updating "
      u"expression [err:XUST0001]",
      StaticType(StaticType::ATTRIBUTE_TYPE));
  return this;
}

EventGenerator::Ptr XQAttributeConstructor::generateEvents(EventHandler* events, DynamicContext* context, bool,
                                                           bool preserveType) const {
  const Item::Ptr nameItem = name_->createResult(context, 0)->next(context);
  const ATQNameOrDerived* name = static_cast<const ATQNameOrDerived*>(nameItem.get());
  const XMLCh* uri = nullIfEmpty(name->getURI());
  const XMLCh* localName = name->getName();
  const XMLCh* prefix = nullIfEmpty(name->getPrefix());
  // A declaration can show itself in three ways: by its namespace URI, by the prefix as in
  // xmlns:p, or as a bare xmlns in no namespace. The local name xmlns inside some other namespace
  // passes this test.
  if (XMLString::equals(uri, XMLUni::fgXMLNSURIName) || XMLString::equals(prefix, XMLUni::fgXMLNSString) ||
      (uri == nullptr && XMLString::equals(localName, XMLUni::fgXMLNSString)))
    VANTOR_RAISE(ASTException, u"DOM Constructor",
                 u"A computed attribute constructor cannot create a namespace declaration [err:XQDY0044]", this);
  if (misusesReservedNamespace(prefix, uri, /*element=*/false))
    VANTOR_RAISE(ASTException, u"DOM Constructor",
                 u"An attribute name cannot bind the prefix xml to another namespace, nor the XML namespace to "
                 u"another prefix [err:XQDY0044]",
                 this);

  XMLBuffer value(63, XMLPlatformUtils::fgMemoryManager);
  // Without parts the buffer stays empty and the attribute gets a zero-length value.
  if (children_ != nullptr) getStringValue(*children_, value, context);
  const XMLCh* typeName = ATUntypedAtomic::fgDT_UNTYPEDATOMIC;
  if (XMLString::equals(uri, XMLUni::fgXMLURIName) && XMLString::equals(localName, u"id")) {
    // Works in place on the characters, so "  a  b " becomes "a b", but the buffer's own length is
    // not updated. From here on the value must be read as a null-terminated string, as the event
    // call does.
    XMLString::collapseWS(value.getRawBuffer(), XMLPlatformUtils::fgMemoryManager);
    // Copied into content under construction mode strip, it is untyped
    // too; it still counts as an ID by its name.
    if (preserveType) typeName = XMLUni::fgIDString;
  }
  // Comes after the reserved-name checks, so they judge the prefix the name expression gave and
  // not one chosen here. An attribute in no namespace keeps its null prefix.
  if (prefix == nullptr && uri != nullptr) prefix = prefixFor(uri, context);
  events->attributeEvent(prefix, uri, localName, value.getRawBuffer(), SchemaSymbols::fgURI_SCHEMAFORSCHEMA, typeName);
  // The attribute went out whole in the call above, so there is no further generator to run.
  return EventGenerator::Ptr();
}
