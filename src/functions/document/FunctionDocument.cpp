// The XSLT document function: each URI resolved against a base, then loaded.
#include <vantor/functions/document/FunctionDocument.hpp>

#include "DocumentURI.hpp"

#include <vantor/ast/StaticType.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/Node.hpp>

#include <xercesc/util/XMLURL.hpp>
#include <xercesc/util/XMLUri.hpp>

// Loads a document for every item of the first argument and joins the results in input order. Each
// item's text is resolved against a base URI, taken from the static context or, with two
// arguments, from the given node. An error on one item ends the whole call.
XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionDocument::name[] = u"document";
const char FunctionDocument::signature[] = "($uri-sequence as item()*, $base-node as node()) as node()*";

FunctionDocument::FunctionDocument(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionDocument::~FunctionDocument() = default;

ASTNode* FunctionDocument::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  calculateSRCForArguments(context, false);
  staticAnalysis_.getStaticType() = StaticType(StaticType::DOCUMENT_TYPE, 0, StaticType::UNLIMITED);
  // Documents in the order of the URIs, repeats included: each is one
  // subtree, but together they are neither sorted nor distinct.
  staticAnalysis_.setProperties(StaticAnalysis::PROP_SUBTREE);
  staticAnalysis_.availableDocumentsUsed(true);
  return this;
}

Sequence FunctionDocument::createSequence(DynamicContext* context, int) const {
  XPath2MemoryManager* mm = context->getMemoryManager();
  const XMLCh* base = context->getBaseURI();
  if (getNumArgs() == 2) {
    const Item::Ptr node = getParamNumber(2, context)->next(context);
    // The node's base URI replaces the context's base entirely; if the node has none, the
    // context's base is not used instead.
    const Sequence uris = static_cast<const Node*>(node.get())->dmBaseURI(context);
    base = uris.isEmpty() ? nullptr : uris.first()->asString(context);
  }
  Sequence result(mm);
  Result items = getParamNumber(1, context);
  while (const Item::Ptr item = items->next(context)) {
    const XMLCh* text = item->asString(context);
    if (!XPath2Utils::isValidURI(text, mm))
      VANTOR_RAISE(FunctionException, u"FunctionDocument::createSequence",
                   u"Invalid argument to fn:document function [err:FODC0005]", this);
    const XMLCh* uri = text;
    try {
      // With a base path of /a/b.xml, the text c.xml resolves to /a/c.xml.
      XMLUri baseUri(base, mm);
      XMLUri resolved(&baseUri, text, mm);
      // The text belongs to the local XMLUri, which dies at the end of this block, so it is copied
      // into the pool for use below.
      uri = mm->getPooledString(resolved.getUriText());
    } catch (MalformedURLException&) {
      VANTOR_RAISE(FunctionException, u"FunctionDocument::createSequence",
                   u"Invalid argument to resolve-uri [err:FORG0002]", this);
    }
    // Nothing removes duplicates here: a URI given twice adds its document twice.
    result.joinSequence(context->resolveDocument(uri, this, projectionOf(queryPathTree_, context)));
  }
  return result;
}
