// The numeric promotion node.
#include <vantor/ast/XQPromoteNumeric.hpp>

#include <vantor/ast/PromoteNumericResult.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Promotes numeric operands to xs:double or xs:float. Resolution replaces the node by its operand
// for any other target and otherwise looks up the type index. Typing reads that index to decide
// which operand types change, and drops the node when none would. Evaluation passes the index on
// with the operand's result.
XERCES_CPP_NAMESPACE_USE

XQPromoteNumeric::XQPromoteNumeric(ASTNode* expr, const XMLCh* uri, const XMLCh* name, XPath2MemoryManager* mm)
  : XQPromoteNumeric(expr, uri, name, AnyAtomicType::AtomicObjectType(-1), mm) {}

XQPromoteNumeric::XQPromoteNumeric(ASTNode* expr, const XMLCh* uri, const XMLCh* name,
                                   AnyAtomicType::AtomicObjectType typeIndex, XPath2MemoryManager* mm)
  : ASTNodeImpl(PROMOTE_NUMERIC, mm),
    expr_(expr),
    uri_(mm->getPooledString(uri)),
    name_(mm->getPooledString(name)),
    typeIndex_(typeIndex) {}

XQPromoteNumeric::~XQPromoteNumeric() = default;

ASTNode* XQPromoteNumeric::staticResolution(StaticContext* context) {
  expr_ = expr_->staticResolution(context);
  const bool promotes =
      XMLString::equals(uri_, SchemaSymbols::fgURI_SCHEMAFORSCHEMA) &&
      (XMLString::equals(name_, SchemaSymbols::fgDT_DOUBLE) || XMLString::equals(name_, SchemaSymbols::fgDT_FLOAT));
  if (!promotes) return substitute(expr_);
  bool isPrimitive = false;
  // The shorter constructor leaves typeIndex_ at -1, so a node built that way must be resolved
  // before it is typed or evaluated.
  typeIndex_ = context->getItemFactory()->getPrimitiveTypeIndex(uri_, name_, isPrimitive);
  return this;
}

ASTNode* XQPromoteNumeric::staticTypingImpl(StaticContext*) {
  StaticType& type = typeAsOperand(expr_);
  // Double accepts both decimal and float, while float below accepts decimal alone. An operand
  // typed purely as xs:float with target xs:float therefore matches neither branch and replaces
  // this node.
  if (typeIndex_ == AnyAtomicType::AOT_DOUBLE && type.containsType(StaticType::DECIMAL_TYPE | StaticType::FLOAT_TYPE)) {
    type.substitute(StaticType(StaticType::DECIMAL_TYPE | StaticType::FLOAT_TYPE), StaticType(StaticType::DOUBLE_TYPE));
    return this;
  }
  if (typeIndex_ == AnyAtomicType::AOT_FLOAT && type.containsType(StaticType::DECIMAL_TYPE)) {
    type.substitute(StaticType(StaticType::DECIMAL_TYPE), StaticType(StaticType::FLOAT_TYPE));
    return this;
  }
  return substitute(expr_);
}

Result XQPromoteNumeric::createResult(DynamicContext* context, int flags) const {
  return new PromoteNumericResult(this, expr_->createResult(context, flags), typeIndex_);
}
