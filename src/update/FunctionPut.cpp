// fn:put: one PUT of a document or element under a URI resolved against the static base URI.
#include <vantor/update/FunctionPut.hpp>

#include "UpdateSupport.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/update/PendingUpdateList.hpp>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUri.hpp>

// Evaluates the call into a pending update list holding a single PUT primitive; storing the node
// is left to whoever applies that list. Static resolution captures the base URI, replacing one
// given to the constructor, so it has to run before createUpdateList. The URI text comes from the
// second argument or, without one, from the node's own document URI. Each failed check raises an
// error, so a returned list holds exactly one primitive.
XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh operation[] = u"FunctionPut::createSequence";
const char signature[] = "updating ($node as node(), $uri as xs:string?) as empty-sequence()";

/// The absolute form of `text` against `base`, or null when either does not parse.
Item::Ptr resolvedURI(const XMLCh* base, const XMLCh* text, DynamicContext* context) {
  try {
    const XMLUri baseURI(base, XMLPlatformUtils::fgMemoryManager);
    // A relative text replaces the last path step of the base: path /a/b.xml with text c.xml gives
    // /a/c.xml.
    const XMLUri resolved(&baseURI, text, XMLPlatformUtils::fgMemoryManager);
    return context->getItemFactory()->createAnyURI(resolved.getUriText(), context);
  } catch (const XMLException&) {
    // Whatever part fails, the answer is the one error below.
  } catch (const XQException&) {
  }
  return Item::Ptr();
}

}  // namespace

const XMLCh FunctionPut::name[] = u"put";

FunctionPut::FunctionPut(const VectorOfASTNodes& args, XPath2MemoryManager* mm) : FunctionPut(nullptr, args, mm) {}

FunctionPut::FunctionPut(const XMLCh* baseURI, const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm), baseURI_(baseURI) {}

FunctionPut::~FunctionPut() = default;

ASTNode* FunctionPut::staticResolution(StaticContext* context) {
  baseURI_ = context->getBaseURI();
  resolveArguments(context, false);
  return this;
}

ASTNode* FunctionPut::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clear();
  staticAnalysis_.forceNoFolding(true);
  // Set after clear(). UApplyUpdates reads this flag and removes itself from the tree when its
  // body is not updating, so without it the PUT would not be applied.
  staticAnalysis_.updating(true);
  calculateSRCForArguments(context, false);
  return this;
}

PendingUpdateList FunctionPut::createUpdateList(DynamicContext* context) const {
  using namespace UpdateSupport;
  const Node::Ptr node = asNode(getParamNumber(1, context)->next(context));
  if (!isKind(node, Node::document_string) && !isKind(node, Node::element_string))
    VANTOR_RAISE(FunctionException, operation,
                 u"The argument to fn:put is not a document or element node [err:FOUP0001]", this);
  Item::Ptr text;
  if (getNumArgs() == 2) {
    text = getParamNumber(2, context)->next(context);
  } else {
    // The one-argument form falls back to the document URI. An empty string counts as absent, so
    // text stays null and FOUP0002 is raised below.
    const Sequence documentURI = node->dmDocumentURI(context);
    const XMLCh* value = documentURI.isEmpty() ? nullptr : documentURI.first()->asString(context);
    if (value != nullptr && *value != 0) text = documentURI.first();
  }
  if (text.isNull())
    VANTOR_RAISE(FunctionException, operation, u"The uri argument to fn:put is empty [err:FOUP0002]", this);
  // Tested before resolving, so that a missing base gets its own error instead of the one for an
  // unparsable URI.
  if (baseURI_ == nullptr)
    VANTOR_RAISE(FunctionException, operation, u"Base uri undefined in the static context [err:FONS0005]", this);
  const Item::Ptr uri = resolvedURI(baseURI_, text->asString(context), context);
  if (uri.isNull())
    VANTOR_RAISE(FunctionException, operation, u"The argument to fn:put is not a valid xs:anyURI [err:FOUP0002]", this);
  PendingUpdateList updates;
  updates.addUpdate(PendingUpdate(PendingUpdate::PUT, node, Sequence(uri), this));
  return updates;
}
