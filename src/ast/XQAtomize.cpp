// Atomization: the typed-value flag from the PSVI setting, the atomized
// static type, and the lazy result.
#include <vantor/ast/XQAtomize.hpp>

#include <vantor/ast/AtomizeResult.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/schema/DocumentCache.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

// Turns the items of an operand into atomic values. Resolution resolves the operand and takes the
// PSVI flag from the document cache; typing uses that flag to rewrite the operand's static type,
// or gives the node up when there is nothing to atomize; evaluation wraps the operand's result in
// an AtomizeResult. Resolution has to come before typing, which reads the flag.
XERCES_CPP_NAMESPACE_USE

XQAtomize::XQAtomize(ASTNode* expr, XPath2MemoryManager* mm) : XQAtomize(expr, true, mm) {}

XQAtomize::XQAtomize(ASTNode* expr, bool doPSVI, XPath2MemoryManager* mm)
  : ASTNodeImpl(ATOMIZE, mm), expr_(expr), doPSVI_(doPSVI) {}

XQAtomize::~XQAtomize() = default;

ASTNode* XQAtomize::staticResolution(StaticContext* context) {
  expr_ = expr_->staticResolution(context);
  // Replaces the value given to the constructor, so that one counts only until the node is
  // resolved.
  doPSVI_ = context->getDocumentCache()->getDoPSVI();
  return this;
}

ASTNode* XQAtomize::staticTypingImpl(StaticContext*) {
  const StaticAnalysis& operand = expr_->getStaticAnalysis();
  const StaticType& operandType = operand.getStaticType();
  StaticType& type = typeAsOperand(expr_);
  if (operand.isUpdating())
    VANTOR_RAISE(StaticErrorException, u"XQAtomize::staticTyping",
                 u"It is a static error for an atomized expression to be an updating expression [err:XUST0001]", this);
  // A minimum of zero passes because the operand may turn out empty: function()+ raises FOTY0013
  // here, while function()* goes on.
  if (operandType.isType(StaticType(StaticType::FUNCTION_TYPE)) && operandType.getMin() != 0) {
    XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
    reason.set(u"Sequence does not match type (xs:anyAtomicType | node())* - the expression has a static type of ");
    operandType.typeToBuf(reason);
    reason.append(u" [err:FOTY0013]");
    VANTOR_RAISE(XPath2TypeMatchException, u"XQAtomize::staticTyping", reason.getRawBuffer(), this);
  }
  // An operand such as xs:integer+, with neither nodes nor functions, is atomic already and takes
  // this node's place.
  if (!operandType.containsType(StaticType::NODE_TYPE | StaticType::FUNCTION_TYPE)) return substitute(expr_);
  const StaticType elementsAndAttributes(StaticType::ELEMENT_TYPE | StaticType::ATTRIBUTE_TYPE);
  if (doPSVI_) {
    // A schema-typed value can be a list, so one element or attribute may give no items or many,
    // of any atomic type.
    type.substitute(elementsAndAttributes, StaticType(StaticType::ANY_ATOMIC_TYPE, 0, StaticType::UNLIMITED));
  } else {
    type.substitute(elementsAndAttributes, StaticType(StaticType::UNTYPED_ATOMIC_TYPE));
  }
  type.substitute(StaticType(StaticType::DOCUMENT_TYPE | StaticType::TEXT_TYPE),
                  StaticType(StaticType::UNTYPED_ATOMIC_TYPE));
  type.substitute(StaticType(StaticType::NAMESPACE_TYPE | StaticType::COMMENT_TYPE | StaticType::PI_TYPE),
                  StaticType(StaticType::STRING_TYPE));
  // The mask has no function type, so the function part of a mixed operand drops out of the result
  // type here.
  type &= StaticType(StaticType::NODE_TYPE | StaticType::ANY_ATOMIC_TYPE, 0, StaticType::UNLIMITED);
  return this;
}

Result XQAtomize::createResult(DynamicContext* context, int flags) const {
  return new AtomizeResult(this, expr_->createResult(context, flags));
}
