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
#include <vector>

// Prepares operands as single atomic values, derives the result type and computes the operation.
// Resolution wraps each operand, typing then lets calculateStaticType() collect the possible
// result kinds through the addType helpers, and evaluation passes the atoms to execute(). Nested
// operators in first position are flattened into a loop, so a long sum does not use a stack frame
// per operator.
ArithmeticOperator::ArithmeticOperator(const XMLCh* name, const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQOperator(name, args, mm) {}

ArithmeticOperator::~ArithmeticOperator() = default;

ASTNode* ArithmeticOperator::resolveOperator(StaticContext* context) {
  const bool xpath1 = context->getXPath1CompatibilityMode();
  resolveOperands(context, [&](ASTNode* operand) {
    ASTNode* prepared = wrapAtOperator<XQAtomize>(operand);
    // XPath 1.0 compatibility mode accepts operands of several items, so the treat-as check is
    // left out there.
    if (!xpath1)
      prepared = wrapAtOperator<XQTreatAs>(prepared, OperatorSupport::optionalItem(context->getMemoryManager(), this));
    // Promotion goes outermost because it works on the atomized value: an untyped "5" takes part
    // as the double 5.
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
  // The kinds are added to this type one by one, so whatever the operand analyses left in it must
  // go first.
  type = StaticType();
  calculateStaticType();
  if (mayBeEmpty) {
    // An operand that may be empty makes the result optional. This is tested first, so in that
    // case a lack of matching kinds raises no error.
    type.setCardinality(0, 1);
  } else if (type.getMax() == 0) {
    // No kind was added, so no pairing of the operand types is defined and the call cannot
    // succeed.
    const std::u16string reason =
        u"The operator " + std::u16string(_name) + u" has been called on invalid operand types [err:XPTY0004]";
    VANTOR_RAISE(XPath2ErrorException, u"ArithmeticOperator::staticResolution", reason.c_str(), this);
  } else {
    type.setCardinality(1, 1);
  }
  return this;
}

namespace {

/// The binary arithmetic operator that is `node`, or null.
const ArithmeticOperator* binaryArithmetic(const ASTNode* node) {
  // The type tag is checked before the cast to XQOperator. Only the node itself is looked at, so
  // an operator inside a wrapper is not recognised and takes the ordinary path.
  if (node->getType() != ASTNode::OPERATOR || static_cast<const XQOperator*>(node)->getNumArgs() != 2) return nullptr;
  return dynamic_cast<const ArithmeticOperator*>(node);
}

}  // namespace

Result ArithmeticOperator::createResult(DynamicContext* context, int) const {
  return Result(evaluateItem(context));
}

Item::Ptr ArithmeticOperator::evaluateItem(DynamicContext* context) const {
  if (_args.size() < 2 || binaryArithmetic(_args[0]) == nullptr) {
    return OperatorSupport::locateErrors(this, [&] {
      AnyAtomicType::Ptr atom2;
      // The second operand is evaluated before the first, the same order as in the loop below. A
      // one-argument operator passes a null atom here.
      if (_args.size() > 1) atom2 = OperatorSupport::firstAtom(_args[1], context);
      const AnyAtomicType::Ptr atom1 = OperatorSupport::firstAtom(_args[0], context);
      return execute(atom1, atom2, context);
    });
  }
  // A chain through first operands (`1 + 2 + ... + n`) is computed in a
  // loop, in the order its recursion would take: each second operand from
  // the top down, the bottom's first, then each operation from the bottom up.
  std::vector<const ArithmeticOperator*> chain(1, this);
  while (const ArithmeticOperator* below = binaryArithmetic(chain.back()->_args[0])) chain.push_back(below);
  // For (1 + 2) + 3 the chain holds the outer operator, then the inner one, and this list becomes
  // 3, 2. The bottom's first operand is 1.
  std::vector<AnyAtomicType::Ptr> seconds;
  seconds.reserve(chain.size());
  for (const ArithmeticOperator* op : chain) {
    // Errors are tied to the operator whose operand raised them, not to the top of the chain.
    seconds.push_back(
        OperatorSupport::locateErrors(op, [&] { return OperatorSupport::firstAtom(op->_args[1], context); }));
  }
  const ArithmeticOperator* bottom = chain.back();
  AnyAtomicType::Ptr value =
      OperatorSupport::locateErrors(bottom, [&] { return OperatorSupport::firstAtom(bottom->_args[0], context); });
  // The index counts down to 0 inclusive. In the example 1 + 2 gives 3 at index 1, then 3 + 3
  // gives 6 at index 0.
  for (std::size_t i = chain.size(); i-- > 0;) {
    const ArithmeticOperator* op = chain[i];
    const Item::Ptr item = OperatorSupport::locateErrors(op, [&] { return op->execute(value, seconds[i], context); });
    // The cast is unchecked, so execute() must return an atomic value or null; a null is carried
    // into the next operation.
    value = AnyAtomicType::Ptr(static_cast<const AnyAtomicType*>(item.get()));
  }
  return Item::Ptr(value);
}

// Collects the result kind of each possible pairing. If t1 is decimal and t2 may be decimal or
// float, the result may be decimal or float.
void ArithmeticOperator::calculateStaticTypeForNumerics(const StaticType& t1, const StaticType& t2) {
  // Untyped values count as doubles, in line with the promotion added by resolveOperator().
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
  // With nothing in common the type stays as it was, which lets staticTypingImpl() detect operands
  // that do not fit.
  if (shared != 0) addType(shared);
}
