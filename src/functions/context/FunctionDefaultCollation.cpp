// fn:default-collation.
#include <vantor/functions/context/FunctionDefaultCollation.hpp>

#include <vantor/ast/XQLiteral.hpp>
#include <vantor/context/Collation.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/StaticContext.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Turns a call of `fn:default-collation` into a string constant while the query is being compiled.
// Static resolution reads the name of the default collation from the static context, builds a
// literal from it and gives up the call node. Evaluation then works on the literal, so
// `createSequence` has no value to compute.
XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionDefaultCollation::name[] = u"default-collation";
const char FunctionDefaultCollation::signature[] = "() as xs:string";

FunctionDefaultCollation::FunctionDefaultCollation(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionDefaultCollation::~FunctionDefaultCollation() = default;

ASTNode* FunctionDefaultCollation::staticResolution(StaticContext* context) {
  XPath2MemoryManager* mm = getMemoryManager();
  const XMLCh* collation = context->getDefaultCollation(this)->getCollationName();
  XQLiteral* literal = new (mm) XQLiteral(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, SchemaSymbols::fgDT_STRING, collation,
                                          AnyAtomicType::AOT_STRING, mm);
  literal->setLocationInfo(this);
  // The location is copied from this node first; after the release no member may be touched.
  release();
  return literal->staticResolution(context);
}

Sequence FunctionDefaultCollation::createSequence(DynamicContext* context, int) const {
  return Sequence(context->getMemoryManager());
}
