// Arithmetic operators: operand preparation, the shared typing and the evaluation of one pair.
#include <vantor/operators/ArithmeticOperator.hpp>

#include "OperatorSupport.hpp"

#include <vantor/ast/XQAtomize.hpp>
#include <vantor/ast/XQPromoteUntyped.hpp>
#include <vantor/ast/XQTreatAs.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <string>

ArithmeticOperator::ArithmeticOperator(const XMLCh* name, const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQOperator(name, args, mm) {}

ArithmeticOperator::~ArithmeticOperator() = default;

ASTNode* ArithmeticOperator::staticResolution(StaticContext* context) {
  const bool xpath1 = context->getXPath1CompatibilityMode();
  resolveOperands(context, [&](ASTNode* operand) {
    ASTNode* prepared = wrapAtOperator<XQAtomize>(operand);
    if (!xpath1)
      prepared = wrapAtOperator<XQTreatAs>(prepared, OperatorSupport::optionalItem(context->getMemoryManager(), this));
    return wrapAtOperator<XQPromoteUntyped>(prepared, XERCES_CPP_NAMESPACE::SchemaSymbols::fgURI_SCHEMAFORSCHEMA,
                                            XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_DOUBLE);
  });
  return this;
}

ASTNode* ArithmeticOperator::staticTypingImpl(StaticContext* context) {
  addOperandAnalyses(context, u"ArithmeticOperator::staticTyping", /*markImplicitTimezone=*/true);
  bool mayBeEmpty = false;
  for (const ASTNode* operand : _args)
    mayBeEmpty = mayBeEmpty || operand->getStaticAnalysis().getStaticType().getMin() == 0;

  StaticType& type = staticAnalysis_.getStaticType();
  type = StaticType();
  calculateStaticType();
  if (mayBeEmpty) {
    type.setCardinality(0, 1);
  } else if (type.getMax() == 0) {
    const std::u16string reason =
        u"The operator " + std::u16string(_name) + u" has been called on invalid operand types [err:XPTY0004]";
    VANTOR_RAISE(XPath2ErrorException, u"ArithmeticOperator::staticResolution", reason.c_str(), this);
  } else {
    type.setCardinality(1, 1);
  }
  return this;
}

Result ArithmeticOperator::createResult(DynamicContext* context, int) const {
  return OperatorSupport::locateErrors(this, [&] {
    AnyAtomicType::Ptr atom2;
    if (_args.size() > 1) atom2 = OperatorSupport::firstAtom(_args[1], context);
    const AnyAtomicType::Ptr atom1 = OperatorSupport::firstAtom(_args[0], context);
    return Result(execute(atom1, atom2, context));
  });
}

void ArithmeticOperator::calculateStaticTypeForNumerics(const StaticType& t1, const StaticType& t2) {
  const auto doubleLike = StaticType::DOUBLE_TYPE | StaticType::UNTYPED_ATOMIC_TYPE;
  if (t1.containsType(StaticType::DECIMAL_TYPE)) {
    if (t2.containsType(StaticType::DECIMAL_TYPE)) addType(StaticType::DECIMAL_TYPE);
    if (t2.containsType(StaticType::FLOAT_TYPE)) addType(StaticType::FLOAT_TYPE);
    if (t2.containsType(doubleLike)) addType(StaticType::DOUBLE_TYPE);
  }
  if (t1.containsType(StaticType::FLOAT_TYPE)) {
    if (t2.containsType(StaticType::DECIMAL_TYPE | StaticType::FLOAT_TYPE)) addType(StaticType::FLOAT_TYPE);
    if (t2.containsType(doubleLike)) addType(StaticType::DOUBLE_TYPE);
  }
  if (t1.containsType(doubleLike) && t2.containsType(StaticType::NUMERIC_TYPE | StaticType::UNTYPED_ATOMIC_TYPE))
    addType(StaticType::DOUBLE_TYPE);
}

const StaticType& ArithmeticOperator::operandType(unsigned int index) const {
  return getArgument(index)->getStaticAnalysis().getStaticType();
}

void ArithmeticOperator::addType(StaticType::StaticTypeFlags types) {
  staticAnalysis_.getStaticType() |= StaticType(types);
}

void ArithmeticOperator::addTypeAmong(const StaticType& type, StaticType::StaticTypeFlags among) {
  // Only the kinds count: the cardinality is settled afterwards.
  const StaticType::StaticTypeFlags shared = type.getFlags() & among;
  if (shared != 0) addType(shared);
}
