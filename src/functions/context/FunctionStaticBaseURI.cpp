// fn:static-base-uri.
#include <vantor/functions/context/FunctionStaticBaseURI.hpp>

#include <vantor/ast/XQLiteral.hpp>
#include <vantor/ast/XQSequence.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/StaticContext.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Replaces a call of `fn:static-base-uri` with its value during static resolution, when the base
// URI in scope is known. The value is an `xs:anyURI` literal, or an empty sequence if there is no
// base URI. The call node is released in the process, so typing and evaluation apply to the
// replacement and the methods for them here do no work.
XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionStaticBaseURI::name[] = u"static-base-uri";
const char FunctionStaticBaseURI::signature[] = "() as xs:anyURI?";

FunctionStaticBaseURI::FunctionStaticBaseURI(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionStaticBaseURI::~FunctionStaticBaseURI() = default;

ASTNode* FunctionStaticBaseURI::staticResolution(StaticContext* context) {
  XPath2MemoryManager* mm = getMemoryManager();
  const XMLCh* base = context->getBaseURI();
  ASTNode* value = nullptr;
  if (base == nullptr) {
    // No base URI is the absent value, not a zero-length URI.
    value = new (mm) XQSequence(mm);
  } else {
    value = new (mm) XQLiteral(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, SchemaSymbols::fgDT_ANYURI, base,
                               AnyAtomicType::AOT_ANY_URI, mm);
  }
  value->setLocationInfo(this);
  // The replacement must have its location by now, because this node may not be used after the
  // release.
  release();
  return value->staticResolution(context);
}

ASTNode* FunctionStaticBaseURI::staticTypingImpl(StaticContext*) {
  return this;
}

Sequence FunctionStaticBaseURI::createSequence(DynamicContext* context, int) const {
  return Sequence(context->getMemoryManager());
}
