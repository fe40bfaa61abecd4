// The untyped promotion node.
#include <vantor/ast/XQPromoteUntyped.hpp>

#include <vantor/ast/PromoteUntypedResult.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Gives xs:untypedAtomic values the type that the context expects. Resolution finds the primitive
// type index of the target, typing swaps untypedAtomic for that type, and evaluation hands the
// operand's result to PromoteUntypedResult. The node is replaced by its operand when the target is
// xs:anyAtomicType or when the operand cannot be untyped.
XERCES_CPP_NAMESPACE_USE

XQPromoteUntyped::XQPromoteUntyped(ASTNode* expr, const XMLCh* uri, const XMLCh* name, XPath2MemoryManager* mm)
  : XQPromoteUntyped(expr, uri, name, false, AnyAtomicType::AtomicObjectType(-1), mm) {}

XQPromoteUntyped::XQPromoteUntyped(ASTNode* expr, const XMLCh* uri, const XMLCh* name, bool isPrimitive,
                                   AnyAtomicType::AtomicObjectType typeIndex, XPath2MemoryManager* mm)
  : ASTNodeImpl(PROMOTE_UNTYPED, mm),
    expr_(expr),
    uri_(mm->getPooledString(uri)),
    name_(mm->getPooledString(name)),
    isPrimitive_(isPrimitive),
    typeIndex_(typeIndex) {}

XQPromoteUntyped::~XQPromoteUntyped() = default;

ASTNode* XQPromoteUntyped::staticResolution(StaticContext* context) {
  expr_ = expr_->staticResolution(context);
  // Every atomic value is already an xs:anyAtomicType.
  if (XMLString::equals(uri_, SchemaSymbols::fgURI_SCHEMAFORSCHEMA) &&
      XMLString::equals(name_, AnyAtomicType::fgDT_ANYATOMICTYPE))
    return substitute(expr_);
  // Sets isPrimitive_ as well, through the last argument. Typing needs the index, so resolution
  // has to come first.
  typeIndex_ = context->getItemFactory()->getPrimitiveTypeIndex(uri_, name_, isPrimitive_);
  return this;
}

ASTNode* XQPromoteUntyped::staticTypingImpl(StaticContext*) {
  StaticType& type = typeAsOperand(expr_);
  if (!type.containsType(StaticType::UNTYPED_ATOMIC_TYPE)) return substitute(expr_);
  // With target xs:date, an operand typed as untypedAtomic or integer becomes date or integer.
  type.substitute(StaticType(StaticType::UNTYPED_ATOMIC_TYPE), StaticType::create(typeIndex_));
  return this;
}

Result XQPromoteUntyped::createResult(DynamicContext* context, int flags) const {
  return new PromoteUntypedResult(this, expr_->createResult(context, flags));
}
