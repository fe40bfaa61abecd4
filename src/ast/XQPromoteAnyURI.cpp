// The anyURI promotion node.
#include <vantor/ast/XQPromoteAnyURI.hpp>

#include <vantor/ast/PromoteAnyURIResult.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Turns xs:anyURI values into xs:string where xs:string is the type asked for, and leaves the tree
// where it has nothing to do. Resolution replaces the node by its operand for any other target
// type, and typing does so when the operand cannot hold an anyURI.
XERCES_CPP_NAMESPACE_USE

XQPromoteAnyURI::XQPromoteAnyURI(ASTNode* expr, const XMLCh* uri, const XMLCh* name, XPath2MemoryManager* mm)
  : ASTNodeImpl(PROMOTE_ANY_URI, mm), expr_(expr), uri_(mm->getPooledString(uri)), name_(mm->getPooledString(name)) {}

XQPromoteAnyURI::~XQPromoteAnyURI() = default;

ASTNode* XQPromoteAnyURI::staticResolution(StaticContext* context) {
  expr_ = expr_->staticResolution(context);
  if (!XMLString::equals(uri_, SchemaSymbols::fgURI_SCHEMAFORSCHEMA) ||
      !XMLString::equals(name_, SchemaSymbols::fgDT_STRING))
    return substitute(expr_);
  return this;
}

ASTNode* XQPromoteAnyURI::staticTypingImpl(StaticContext*) {
  StaticType& type = typeAsOperand(expr_);
  if (!type.containsType(StaticType::ANY_URI_TYPE)) return substitute(expr_);
  // An operand typed as anyURI or integer comes out as string or integer.
  type.substitute(StaticType(StaticType::ANY_URI_TYPE), StaticType(StaticType::STRING_TYPE));
  return this;
}

Result XQPromoteAnyURI::createResult(DynamicContext* context, int flags) const {
  return new PromoteAnyURIResult(this, expr_->createResult(context, flags));
}
