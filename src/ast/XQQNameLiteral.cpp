// QName literals: the value from its parts, events as prefix:local.
#include <vantor/ast/XQQNameLiteral.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/events/EventHandler.hpp>
#include <vantor/items/impl/ATQNameOrDerivedImpl.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

// Holds a QName constant as pooled strings and produces it either as an item or as an atomic
// event. The static type is fixed at construction, so resolution and typing return the node
// unchanged. The item is built anew at each evaluation and carries the namespace URI, whereas the
// event carries just the lexical form.
XERCES_CPP_NAMESPACE_USE

XQQNameLiteral::XQQNameLiteral(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* uri, const XMLCh* prefix,
                               const XMLCh* name, XPath2MemoryManager* mm)
  : ASTNodeImpl(QNAME_LITERAL, mm),
    typeURI_(mm->getPooledString(typeURI)),
    typeName_(mm->getPooledString(typeName)),
    uri_(mm->getPooledString(uri)),
    prefix_(mm->getPooledString(prefix)),
    localName_(mm->getPooledString(name)) {
  staticAnalysis_.getStaticType() = StaticType(StaticType::QNAME_TYPE);
}

XQQNameLiteral::~XQQNameLiteral() = default;

ASTNode* XQQNameLiteral::staticResolution(StaticContext*) {
  return this;
}

ASTNode* XQQNameLiteral::staticTypingImpl(StaticContext*) {
  return this;
}

bool XQQNameLiteral::isDateOrTimeAndHasNoTimezone(StaticContext*) const {
  return false;
}

Result XQQNameLiteral::createResult(DynamicContext* context, int) const {
  return Result(Item::Ptr(new ATQNameOrDerivedImpl(typeURI_, typeName_, uri_, prefix_, localName_, context)));
}

EventGenerator::Ptr XQQNameLiteral::generateEvents(EventHandler* events, DynamicContext*, bool, bool) const {
  XMLBuffer text(63, XMLPlatformUtils::fgMemoryManager);
  // A null and an empty prefix are treated alike: prefix p with local name a gives "p:a", and no
  // prefix gives "a" without a colon.
  if (prefix_ != nullptr && *prefix_ != 0) {
    text.append(prefix_);
    text.append(u':');
  }
  text.append(localName_);
  events->atomicItemEvent(AnyAtomicType::AOT_QNAME, text.getRawBuffer(), typeURI_, typeName_);
  // The event has already been sent, so no generator is returned for the caller to continue with.
  return EventGenerator::Ptr();
}
