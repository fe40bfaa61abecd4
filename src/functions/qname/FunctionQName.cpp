// fn:QName.
#include <vantor/functions/qname/FunctionQName.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/utils/XPath2NSUtils.hpp>

#include <xercesc/util/XMLChar.hpp>
#include <xercesc/util/XMLString.hpp>

// Builds a QName from a namespace URI and a lexical name. The steps depend on their order: the URI
// is first reduced to null if it says nothing, then the lexical name is checked, then its prefix
// is weighed against the URI. Only a combination that passes reaches the item factory.
XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionQName::name[] = u"QName";
const char FunctionQName::signature[] = "($paramURI as xs:string?, $paramLocal as xs:string) as xs:QName";

FunctionQName::FunctionQName(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionQName::~FunctionQName() = default;

Sequence FunctionQName::createSequence(DynamicContext* context, int) const {
  XPath2MemoryManager* mm = context->getMemoryManager();
  const Sequence uriArgument = getParamNumber(1, context)->toSequence(context);
  const XMLCh* uri = uriArgument.isEmpty() ? nullptr : uriArgument.first()->asString(context);
  // An absent URI and a zero-length one both mean no namespace, so a single null test covers them
  // below.
  if (uri != nullptr && *uri == 0) uri = nullptr;
  // Texts live as long as their items.
  const Item::Ptr lexicalItem = getParamNumber(2, context)->next(context);
  const XMLCh* lexical = lexicalItem->asString(context);
  // Checked before the name is split, so that both parts come from a well-formed name. The text
  // p:item passes, while p: and 1a do not.
  if (!XMLChar1_0::isValidQName(lexical, XMLString::stringLen(lexical))) {
    VANTOR_RAISE(FunctionException, u"FunctionQName::createSequence",
                 u"The second argument to fn:QName is not a valid xs:QName [err:FOCA0002]", this);
  }
  const XMLCh* prefix = XPath2NSUtils::getPrefix(lexical, mm);
  // A name without a colon has an empty prefix, which becomes null and is accepted with or without
  // a URI. For p:item the prefix is p, and a null URI is then an error because the prefix would
  // stand for no namespace.
  if (*prefix == 0) {
    prefix = nullptr;
  } else if (uri == nullptr) {
    VANTOR_RAISE(FunctionException, u"FunctionQName::createSequence",
                 u"The second argument to fn:QName specifies a prefix, but the specified uri is empty [err:FOCA0002]",
                 this);
  }
  return Sequence(context->getItemFactory()->createQName(uri, prefix, XPath2NSUtils::getLocalName(lexical), context),
                  mm);
}
