// xs:NOTATION values: the lexical text with its prefix resolved, compared by expanded name.
#include <vantor/items/impl/ATNotationOrDerivedImpl.hpp>

#include "items/impl/ValueUtils.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/XPath2NSUtils.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

// Keeps a NOTATION value as its written text plus the namespace URI and local name found for it at
// construction. The text is what asString returns; equality and order use only the URI and the
// name. Two values with different prefixes are therefore equal when both prefixes were bound to
// the same URI.
XERCES_CPP_NAMESPACE_USE

namespace {

// No prefix, no namespace: the default element namespace does not apply.
const XMLCh* notationURI(const XMLCh* prefix, const StaticContext* context) {
  if (prefix == nullptr || *prefix == 0) return nullptr;
  try {
    return context->getUriBoundToPrefix(prefix, nullptr);
  } catch (const NamespaceLookupException&) {
    // The lookup failure is turned into a static error with the code for an unbound prefix, so
    // callers of the constructor see no NamespaceLookupException from it.
    VANTOR_RAISE(StaticErrorException, u"ATNotationOrDerivedImpl::ATNotationOrDerivedImpl",
                 u"No namespace for prefix [err:XPST0081]", nullptr);
  }
}

}  // namespace

ATNotationOrDerivedImpl::ATNotationOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                                 const StaticContext* context)
  : typeName_(typeName), typeURI_(typeURI) {
  // The context supplies both the string pool and the prefix bindings, so it must not be null.
  XPath2MemoryManager* mm = context->getMemoryManager();
  value_ = mm->getPooledString(value);
  uri_ = mm->getPooledString(notationURI(XPath2NSUtils::getPrefix(value, mm), context));
  name_ = mm->getPooledString(XPath2NSUtils::getLocalName(value));
}

ATNotationOrDerivedImpl::~ATNotationOrDerivedImpl() = default;

const XMLCh* ATNotationOrDerivedImpl::asString(const DynamicContext*) const {
  return value_;
}

// Another primitive type is an error, not inequality. The test also has to come first, because
// compare casts without checking.
bool ATNotationOrDerivedImpl::equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const {
  if (target->getPrimitiveTypeIndex() != AOT_NOTATION) raiseEqualityNotSupported(u"ATNotationOrDerivedImpl::equals");
  return compare(target, context) == 0;
}

int ATNotationOrDerivedImpl::compare(const AnyAtomicType::Ptr& other, const DynamicContext*) const {
  // Unchecked cast: the caller must already know that other is a NOTATION value.
  const auto* notation = static_cast<const ATNotationOrDerivedImpl*>(other.get());
  const int names = XMLString::compareString(name_, notation->name_);
  // The URI decides only between equal local names, so the order is by name first.
  return names != 0 ? names : XMLString::compareString(uri_, notation->uri_);
}
