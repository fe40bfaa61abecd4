// fn:lang: the nearest xml:lang on the ancestor-or-self chain decides.
#include <vantor/functions/node/FunctionLang.hpp>

#include "NodeArgument.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/functions/string/FunctionString.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/utils/XPath2Utils.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

const XMLCh FunctionLang::name[] = u"lang";
const char FunctionLang::signature[] = "($testlang as xs:string?, $node as node()) as xs:boolean";

FunctionLang::FunctionLang(const VectorOfASTNodes& args, XPath2MemoryManager* mm) : XQFunction(name, signature, args, mm) {}

FunctionLang::~FunctionLang() = default;

ASTNode* FunctionLang::staticResolution(StaticContext* context) {
  defaultToContextItem(2);
  resolveArguments(context, false);
  return this;
}

namespace {

/// The string value of the first xml:lang attribute up the chain from `node`, in the context's arena; null for none.
const XMLCh* nearestLang(Node::Ptr node, DynamicContext* context, const LocationInfo* location) {
  for (; node.notNull(); node = node->dmParent(context)) {
    Result attributes = node->dmAttributes(context, location);
    while (const Item::Ptr item = attributes->next(context)) {
      const Node* attribute = static_cast<const Node*>(item.get());
      const ATQNameOrDerived::Ptr qname = attribute->dmNodeName(context);
      if (qname.notNull() && XERCES_CPP_NAMESPACE::XMLString::equals(qname->getName(), u"lang") &&
          XERCES_CPP_NAMESPACE::XMLString::equals(qname->getURI(), XERCES_CPP_NAMESPACE::XMLUni::fgXMLURIName))
        // Copied: the value lives in the node, which may be freed with the last reference to it here.
        return context->getMemoryManager()->getPooledString(attribute->dmStringValue(context));
    }
  }
  return nullptr;
}

}  // namespace

Sequence FunctionLang::createSequence(DynamicContext* context, int) const {
  XPath2MemoryManager* mm = context->getMemoryManager();
  const Item::Ptr test = getParamNumber(1, context)->next(context);
  const XMLCh* wanted = XPath2Utils::toLower(FunctionString::string(test, context), mm);
  const XMLCh* value = nearestLang(firstNode(this, 2, context), context, this);
  bool matches = false;
  if (value != nullptr) {
    const XMLCh* lang = XPath2Utils::toLower(value, mm);
    const XMLSize_t length = XERCES_CPP_NAMESPACE::XMLString::stringLen(wanted);
    // "en" matches "en" and "en-us", not "english".
    matches = XERCES_CPP_NAMESPACE::XMLString::equals(lang, wanted) ||
              (XERCES_CPP_NAMESPACE::XMLString::stringLen(lang) > length && lang[length] == u'-' &&
               XERCES_CPP_NAMESPACE::XMLString::equalsN(lang, wanted, length));
  }
  return Sequence(Item::Ptr(context->getItemFactory()->createBoolean(matches, context)), mm);
}
