// xs:QName values: resolution of the prefix, comparison by expanded name,
// and the lexical form a cast to a string writes.
#include <vantor/items/impl/ATQNameOrDerivedImpl.hpp>

#include "items/impl/ValueUtils.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/XPath2NSUtils.hpp>
#include <vantor/utils/XPath2Utils.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Keeps a QName as URI, prefix and local name. The URI is either resolved from the prefix at
// construction or passed in ready. Comparison uses the URI and the name, while the prefix serves
// only for writing the value out. There are two written forms: asString joins the stored parts,
// and asLexicalString, used by casts to string types, takes the context's namespaces into account
// and can fail.
XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh* resolvePrefix(const XMLCh* prefix, const StaticContext* context) {
  // A name without a prefix takes the default element namespace, so the same text can give
  // different QNames in different contexts.
  if (prefix == nullptr || *prefix == 0) return context->getDefaultElementAndTypeNS();
  try {
    return context->getUriBoundToPrefix(prefix, nullptr);
  } catch (const NamespaceLookupException&) {
    // An unbound prefix is reported as a static error carrying the QName code, in place of the
    // lookup's own exception.
    VANTOR_RAISE(StaticErrorException, u"ATQNameOrDerivedImpl::ATQNameOrDerivedImpl",
                 u"No namespace for prefix [err:FONS0004]", nullptr);
  }
}

// Null and zero-length text both mean absent, for prefixes and URIs alike.
bool isEmpty(const XMLCh* text) {
  return text == nullptr || *text == 0;
}

// Without a prefix the name pointer itself is returned and no new string is built.
const XMLCh* prefixed(const XMLCh* prefix, const XMLCh* name, XPath2MemoryManager* mm) {
  if (isEmpty(prefix)) return name;
  return XPath2Utils::concatStrings(prefix, u":", name, mm);
}

}  // namespace

ATQNameOrDerivedImpl::ATQNameOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                           const StaticContext* context)
  : typeName_(typeName), typeURI_(typeURI) {
  XPath2MemoryManager* mm = context->getMemoryManager();
  // The prefix must be stored before the next line, which resolves the namespace from it.
  prefix_ = XPath2NSUtils::getPrefix(value, mm);
  uri_ = mm->getPooledString(resolvePrefix(prefix_, context));
  name_ = mm->getPooledString(XPath2NSUtils::getLocalName(value));
}

// Takes the parts as already resolved: no prefix is looked up, so the caller answers for prefix
// and URI belonging together. The cast to another QName type needs this, as it must not depend on
// the bindings then in force.
ATQNameOrDerivedImpl::ATQNameOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* uri,
                                           const XMLCh* prefix, const XMLCh* name, const StaticContext* context)
  : uri_(context->getMemoryManager()->getPooledString(uri)),
    prefix_(context->getMemoryManager()->getPooledString(prefix)),
    name_(context->getMemoryManager()->getPooledString(name)),
    typeName_(typeName),
    typeURI_(typeURI) {}

ATQNameOrDerivedImpl::~ATQNameOrDerivedImpl() = default;

// Writes the stored prefix and name and consults no namespace binding.
const XMLCh* ATQNameOrDerivedImpl::asString(const DynamicContext* context) const {
  return prefixed(prefix_, name_, context->getMemoryManager());
}

// Looks for a spelling in a fixed order: the bare name for no namespace, the stored prefix, the
// bare name in the default namespace, and last a prefix the context binds to the URI. If none
// fits, it raises an error instead of dropping the namespace.
const XMLCh* ATQNameOrDerivedImpl::asLexicalString(const DynamicContext* context) const {
  const XMLCh* defaultNS = context->getDefaultElementAndTypeNS();
  // An unprefixed name is read back into the default namespace, as resolvePrefix shows. With such
  // a default, a bare name would come back as a different QName, hence the error.
  if (isEmpty(uri_)) {
    if (defaultNS != nullptr) {
      VANTOR_RAISE(NamespaceLookupException, u"ATQNameOrDerivedImpl::asLexicalString",
                   u"Default namespace is defined: casting a QName that has no namespace is ambiguous [err:FORG0001]",
                   nullptr);
    }
    return name_;
  }
  if (!isEmpty(prefix_)) return prefixed(prefix_, name_, context->getMemoryManager());
  // In the default namespace the bare name is enough, so no prefix is searched for.
  if (XMLString::equals(uri_, defaultNS)) return name_;
  const XMLCh* prefix = context->getPrefixBoundToUri(uri_);
  if (prefix == nullptr) {
    // The message names the URI, which is known only at run time, so it is assembled in a buffer.
    XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
    reason.append(u"No prefix defined for namespace '");
    reason.append(uri_);
    reason.append(u"'");
    VANTOR_RAISE(NamespaceLookupException, u"ATQNameOrDerivedImpl::asLexicalString", reason.getRawBuffer(), nullptr);
  }
  return prefixed(prefix, name_, context->getMemoryManager());
}

bool ATQNameOrDerivedImpl::equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const {
  // A value of another primitive type raises an error; it does not merely compare unequal. The
  // check also makes the static cast below valid.
  if (target->getPrimitiveTypeIndex() != AOT_QNAME) raiseEqualityNotSupported(u"ATQNameOrDerivedImpl::equals");
  return compare(ATQNameOrDerived::Ptr(static_cast<const ATQNameOrDerived*>(target.get())), context) == 0;
}

// Orders by local name, then by URI. The prefix takes no part, so p:a and q:a compare as 0 when
// their URIs match.
int ATQNameOrDerivedImpl::compare(const ATQNameOrDerived::Ptr& other, const DynamicContext*) const {
  const int names = XMLString::compareString(name_, other->getName());
  return names != 0 ? names : XMLString::compareString(uri_, other->getURI());
}

AnyAtomicType::Ptr ATQNameOrDerivedImpl::castAsInternal(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                                        const XMLCh* targetTypeName,
                                                        const DynamicContext* context) const {
  ItemFactory* factory = context->getItemFactory();
  // QName to QName passes the three stored parts on, so the prefix survives and nothing is
  // resolved again.
  if (targetIndex == AOT_QNAME) {
    targetTypeOrPrimitive(targetTypeURI, targetTypeName, getPrimitiveName());
    return factory->createQNameOrDerived(targetTypeURI, targetTypeName, uri_, prefix_, name_, context);
  }
  // These targets receive the lexical form, so the cast raises whenever asLexicalString finds no
  // spelling.
  if (targetIndex == AOT_ANY_SIMPLE_TYPE || targetIndex == AOT_STRING || targetIndex == AOT_UNTYPED_ATOMIC) {
    return factory->createDerivedFromAtomicType(targetIndex, targetTypeURI, targetTypeName, asLexicalString(context),
                                                context);
  }
  // Any other target is left to the base class to convert or refuse.
  return AnyAtomicType::castAsInternal(targetIndex, targetTypeURI, targetTypeName, context);
}
