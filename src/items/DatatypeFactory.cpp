// Validation of lexical forms against the Xerces-C datatype validators, and
// the whitespace rule each validator applies first.
#include <vantor/items/DatatypeFactory.hpp>

#include "items/impl/ValueUtils.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/schema/DocumentCache.hpp>
#include <vantor/utils/XPath2NSUtils.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/datatype/DatatypeValidator.hpp>

// Turns lexical text into atomic values. A value first has its white space treated as the
// validator's facet demands, is then validated, and only then reaches createInstanceNoCheck. The
// validator is the factory's own for the primitive type, or one looked up by name in a document
// cache. checkInstance merely answers whether a text is accepted, and builds nothing.
XERCES_CPP_NAMESPACE_USE

namespace {

// The validator's whitespace facet applied to `value`, copying it into the
// context's memory manager only when something changes.
const XMLCh* applyWhitespaceFacet(const DatatypeValidator* validator, const XMLCh* value,
                                  const DynamicContext* context) {
  if (value == nullptr) return value;
  const short facet = validator->getWSFacet();
  // Collapsing trims both ends and joins runs of blanks, so "  a   b " becomes "a b".
  if (facet == DatatypeValidator::COLLAPSE && !XMLString::isWSCollapsed(value)) {
    // collapseWS works in place and the input is const, perhaps shared, so a copy is changed
    // instead.
    XMLCh* copy = XMLString::replicate(value, context->getMemoryManager());
    XMLString::collapseWS(copy, context->getMemoryManager());
    return copy;
  }
  // Replacing turns each tab or line end into one space and keeps the length: a tab between "a"
  // and "b" becomes a space.
  if (facet == DatatypeValidator::REPLACE && !XMLString::isWSReplaced(value)) {
    XMLCh* copy = XMLString::replicate(value, context->getMemoryManager());
    XMLString::replaceWS(copy, context->getMemoryManager());
    return copy;
  }
  return value;
}

// The NOTATION validator reads "uri:local": the prefix is replaced by the
// namespace bound to it. An unprefixed value is validated as its local name
// alone, which the validator accepts.
const XMLCh* notationForm(const XMLCh* value, const DynamicContext* context) {
  XPath2MemoryManager* mm = context->getMemoryManager();
  const XMLCh* prefix = XPath2NSUtils::getPrefix(value, mm);
  if (prefix == nullptr || *prefix == 0) return XPath2NSUtils::getLocalName(value);
  XMLBuffer form(127, mm);
  form.append(context->getUriBoundToPrefix(prefix, nullptr));
  form.append(u':');
  form.append(XPath2NSUtils::getLocalName(value));
  // The buffer is gone when this function returns, so the text is handed out as a pooled string of
  // the context's memory manager.
  return mm->getPooledString(form.getRawBuffer());
}

// The validator signals a bad value by throwing, which is turned into false here; exceptions
// outside XMLException still escape.
bool accepts(DatatypeValidator* validator, const XMLCh* value, MemoryManager* mm) {
  try {
    validator->validate(value, nullptr, mm);
  } catch (const XMLException&) {
    return false;
  }
  return true;
}

}  // namespace

DatatypeFactory::DatatypeFactory(const DocumentCache* documentCache, DatatypeValidator* baseValidator)
  : validator_(baseValidator), documentCache_(documentCache) {}

DatatypeFactory::~DatatypeFactory() = default;

void DatatypeFactory::validate(DatatypeValidator* validator, const XMLCh* value, const XMLCh* codeSuffix,
                               const DynamicContext* context) const {
  // Only this local pointer changes. The caller goes on to build the value from the text with its
  // prefix.
  if (validator->getType() == DatatypeValidator::NOTATION && value != nullptr) value = notationForm(value, context);
  try {
    validator->validate(value, nullptr, context->getMemoryManager());
  } catch (const XMLException& e) {
    // The validator's message and the caller's error code are joined, since the exception takes a
    // single reason text.
    XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
    reason.append(e.getMessage());
    reason.append(codeSuffix);
    VANTOR_RAISE(InvalidLexicalSpaceException, u"DatatypeFactory::createInstance", reason.getRawBuffer(), nullptr);
  }
}

// Searches the given cache, or the factory's own when it is null. An unknown type is raised as an
// error, so callers need not test for null.
DatatypeValidator* DatatypeFactory::namedValidator(const XMLCh* typeURI, const XMLCh* typeName,
                                                   const DocumentCache* cache) const {
  DatatypeValidator* validator = (cache != nullptr ? cache : documentCache_)->getDatatypeValidator(typeURI, typeName);
  if (validator == nullptr)
    raiseTypeNotFound(u"DatatypeFactoryTemplate::createInstance", typeURI, typeName, u" [err:XPST0051]");
  return validator;
}

// The value is built from the normalised text, the same text that was validated, and not from the
// raw input.
AnyAtomicType::Ptr DatatypeFactory::createInstance(const XMLCh* value, const DynamicContext* context) const {
  const XMLCh* text = applyWhitespaceFacet(validator_, value, context);
  validate(validator_, text, u"", context);
  return createInstanceNoCheck(getPrimitiveTypeURI(), getPrimitiveTypeName(), text, context);
}

AnyAtomicType::Ptr DatatypeFactory::createInstance(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                                   const DynamicContext* context) const {
  // Without a type name the primitive type is meant, and the factory's own validator is used.
  if (typeName == nullptr) return createInstance(value, context);
  // The cache of the running code: a library module's function knows its module's schemas.
  DatatypeValidator* validator = namedValidator(typeURI, typeName, context->getDocumentCache());
  const XMLCh* text = applyWhitespaceFacet(validator, value, context);
  validate(validator, text, u" [err:FORG0001]", context);
  return createInstanceNoCheck(typeURI, typeName, text, context);
}

// The text is judged as it stands: unlike createInstance, no white space facet is applied and no
// NOTATION prefix is resolved first.
bool DatatypeFactory::checkInstance(const XMLCh* value, MemoryManager* mm) const {
  return accepts(validator_, value, mm);
}

bool DatatypeFactory::checkInstance(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                    MemoryManager* mm) const {
  // The lookup happens before accepts() is entered, so an unknown type raises an error instead of
  // giving false.
  return accepts(namedValidator(typeURI, typeName), value, mm);
}
