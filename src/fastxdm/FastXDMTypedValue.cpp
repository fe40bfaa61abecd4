// Typed values of compact-store nodes: simple, list, union and complex types
// read through the document cache, with the node's namespaces in scope.
#include "fastxdm/FastXDMTypedValue.hpp"

#include "schema/SimpleTypedValue.hpp"

#include <vantor/context/AutoNsScopeReset.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/fastxdm/FastXDMAttributeNodeImpl.hpp>
#include <vantor/fastxdm/FastXDMNSResolverImpl.hpp>
#include <vantor/fastxdm/FastXDMNodeImpl.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/schema/DocumentCache.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/ComplexTypeInfo.hpp>
#include <xercesc/validators/schema/SchemaElementDecl.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Derives the typed value of an element or attribute from the type annotation in its record.
// Untyped content becomes an untyped atomic without any lookup; for other types a TypingScope is
// opened and the document cache is asked for a validator, which then converts the text. Elements
// have two further outcomes: a nilled one gives an empty sequence, and one with a complex type is
// handled by its kind of content. The scope must be open before the conversion, since QName values
// in the text are resolved through it.
XERCES_CPP_NAMESPACE_USE

namespace {

// The pointer comparison is a shortcut for names that share storage; the namespace URI is compared
// in either case.
bool isSchemaType(const FastXDMDocument::TypeName& type, const XMLCh* name) {
  return (type.name == name || XMLString::equals(type.name, name)) &&
         XMLString::equals(type.uri, SchemaSymbols::fgURI_SCHEMAFORSCHEMA);
}

// Installs a resolver over `element` (null for none) for one typed value,
// with its default namespace as the one unprefixed QNames take.
class TypingScope {
public:
  TypingScope(const Node::Ptr& element, const DynamicContext* context)
    : mutableContext_(const_cast<DynamicContext*>(context)),
      resolver_(element, mutableContext_),
      scope_(mutableContext_, &resolver_) {
    // Looking up the null prefix gives the default namespace in scope at the element.
    mutableContext_->setDefaultElementAndTypeNS(resolver_.lookupNamespaceURI(nullptr));
  }

private:
  // The order of these members matters: they are initialised from top to bottom, and scope_ takes
  // the address of resolver_. On destruction scope_ goes first, while the resolver it was given
  // still exists.
  DynamicContext* mutableContext_;
  FastXDMNSResolverImpl resolver_;
  AutoNsScopeReset scope_;
};

// Never returns, so callers can use the pointer they have just tested without an else branch. The
// message names the type as {uri}name.
[[noreturn]] void raiseUnknownType(const XMLCh* operation, const FastXDMDocument::TypeName& type) {
  XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
  reason.append(u"The type annotation {");
  reason.append(type.uri);
  reason.append(u"}");
  reason.append(type.name);
  reason.append(u" is not known to the document cache [err:VANTOR]");
  VANTOR_RAISE(ItemException, operation, reason.getRawBuffer(), nullptr);
}

const XMLCh listOperation[] = u"FastXDMNodeImpl::getListTypeTypedValue";

Sequence simpleTypedValue(DatatypeValidator* validator, const XMLCh* typeURI, const XMLCh* typeName,
                          const XMLCh* text, const DynamicContext* context) {
  return simpletype::typedValue(validator, typeURI, typeName, text, context, listOperation);
}

}  // namespace

Sequence FastXDMNodeImpl::getListTypeTypedValue(const XMLCh* text, DatatypeValidator* listValidator,
                                                const DynamicContext* context) {
  return simpletype::listValue(text, listValidator, context, listOperation);
}

namespace fastxdm {

// The annotation is checked before any attribute, then the first xsi:nil found decides the answer.
// An element without that attribute is not nilled.
bool isNilled(const FastXDMDocument& document, const FastXDMDocument::Node* element) {
  // Constructed elements (xs:anyType when types are preserved) are never nilled, whatever their xsi:nil says.
  const FastXDMDocument::TypeName& type = document.elementType(element);
  if (isSchemaType(type, DocumentCache::g_szUntyped) || isSchemaType(type, SchemaSymbols::fgATTVAL_ANYTYPE))
    return false;
  const FastXDMDocument::Attribute* attr = document.firstAttribute(element);
  if (attr == nullptr) return false;
  // Stops at the first record owned by another element, so it relies on one element's attributes
  // being adjacent and on a differing owner after the last.
  for (const std::uint32_t owner = document.indexOf(element); attr->owner == owner; ++attr) {
    const FastXDMDocument::Name& name = document.attributeName(attr);
    if (!XMLString::equals(name.localName, SchemaSymbols::fgATT_NILL) ||
        !XMLString::equals(name.uri, SchemaSymbols::fgURI_XSI))
      continue;
    // collapseWS edits its argument in place, so it works on a copy and the stored attribute keeps
    // its text. " true " collapses to "true" and counts as nilled, as does "1"; "TRUE" does not.
    XMLBuffer value(15, XMLPlatformUtils::fgMemoryManager);
    value.set(attr->value);
    XMLString::collapseWS(value.getRawBuffer());
    return XMLString::equals(value.getRawBuffer(), u"true") || XMLString::equals(value.getRawBuffer(), u"1");
  }
  return false;
}

Sequence elementTypedValue(const FastXDMNodeImpl& element, const XMLCh* text, const DynamicContext* context) {
  const FastXDMDocument& document = *element.getDocument();
  const FastXDMDocument::Node* record = element.getNodeRecord();
  XPath2MemoryManager* mm = context->getMemoryManager();
  // Comes before any use of the type, so a nilled element gives an empty sequence whatever its
  // type or text.
  if (isNilled(document, record)) return Sequence(mm);
  const FastXDMDocument::TypeName& type = document.elementType(record);
  ItemFactory* factory = context->getItemFactory();
  if (isSchemaType(type, DocumentCache::g_szUntyped) || isSchemaType(type, SchemaSymbols::fgATTVAL_ANYTYPE))
    return Sequence(Item::Ptr(factory->createUntypedAtomic(text, context)), mm);

  // Must stay a named local: it lasts until the function returns and so covers each conversion
  // below.
  TypingScope scope(Node::Ptr(&element), context);
  DocumentCache* cache = context->getDocumentCache();
  // Simple types are tried first; only a name without a validator is looked up as a complex type.
  if (DatatypeValidator* validator = cache->getDatatypeValidator(type.uri, type.name))
    return simpleTypedValue(validator, type.uri, type.name, text, context);
  ComplexTypeInfo* complexType = cache->getComplexTypeInfo(type.uri, type.name);
  if (complexType == nullptr) raiseUnknownType(u"NodeImpl::dmTypedValue", type);
  switch (complexType->getContentType()) {
    case SchemaElementDecl::Empty:
      return Sequence(mm);
    // Mixed content has no single simple type, so all its text becomes one untyped atomic.
    case SchemaElementDecl::Mixed_Simple:
    case SchemaElementDecl::Mixed_Complex:
      return Sequence(Item::Ptr(factory->createUntypedAtomic(text, context)), mm);
    case SchemaElementDecl::Simple: {
      DatatypeValidator* validator = complexType->getDatatypeValidator();
      if (validator == nullptr) raiseUnknownType(u"NodeImpl::dmTypedValue", type);
      // Passes the name of the validator's simple type, not that of the complex type around it. An
      // element whose complex type extends xs:decimal with an attribute is thus converted as a
      // decimal.
      return simpleTypedValue(validator, validator->getTypeUri(), validator->getTypeLocalName(), text, context);
    }
    default:
      // Content made up of child elements alone has no typed value, so asking for one is an error,
      // not an empty result.
      VANTOR_RAISE(ItemException, u"NodeImpl::dmTypedValue",
                   u"Attempt to get typed value from a complex type with non-mixed complex content [err:FOTY0012]",
                   nullptr);
  }
}

Sequence attributeTypedValue(const FastXDMAttributeNodeImpl& attr, const DynamicContext* context) {
  const FastXDMDocument& document = *attr.getDocument();
  const FastXDMDocument::Attribute* record = attr.getAttributeRecord();
  const FastXDMDocument::TypeName& type = document.attributeType(record);
  // Untyped attributes return here, before a node object or a scope is made for them.
  if (document.attributeIsUntypedAtomic(record))
    return Sequence(Item::Ptr(context->getItemFactory()->createUntypedAtomic(record->value, context)),
                    context->getMemoryManager());
  const FastXDMDocument::Node* owner = document.owner(record);
  // Stays null for an attribute without an owner element, and the scope then has no element to
  // take namespaces from.
  Node::Ptr parent;
  if (owner != nullptr) parent = Node::Ptr(new FastXDMNodeImpl(attr.getDocument(), owner));
  TypingScope scope(parent, context);
  // Attributes can only have simple types, so a missing validator means an unknown type and no
  // complex type is looked up.
  DatatypeValidator* validator = context->getDocumentCache()->getDatatypeValidator(type.uri, type.name);
  if (validator == nullptr) raiseUnknownType(u"FastXDMAttributeNodeImpl::dmTypedValue", type);
  return simpleTypedValue(validator, type.uri, type.name, record->value, context);
}

}  // namespace fastxdm
