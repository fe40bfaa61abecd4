// Unary minus and plus over one numeric operand; unary plus leaves the tree at typing.
#include <vantor/operators/UnaryMinus.hpp>

#include "OperatorSupport.hpp"

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/Numeric.hpp>

#include <cassert>

// Negates one numeric operand, or passes it through when the node stands for unary plus. During
// typing the plus form gives its place to its operand, after the base class has typed it, so that
// it costs nothing later. Evaluation still handles both forms. An empty operand stays empty, and a
// value that is not a number raises XPTY0004.
const XMLCh UnaryMinus::name[] = u"UMinus";

UnaryMinus::UnaryMinus(bool positive, const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : ArithmeticOperator(name, args, mm), positive_(positive) {
  assert(_args.size() == 1 && "_args.size() == 1");
}

UnaryMinus::~UnaryMinus() = default;

ASTNode* UnaryMinus::staticTypingImpl(StaticContext* context) {
  ASTNode* result = ArithmeticOperator::staticTypingImpl(context);
  // Done only if the base class kept this node; if it returned another one, that node already
  // stands in its place.
  if (result == this && positive_) return substitute(_args[0]);
  return result;
}

void UnaryMinus::calculateStaticType() {
  const StaticType& t = operandType(0);
  StaticType& type = staticAnalysis_.getStaticType();
  // Negation keeps the numeric kind, so the other types are masked out: decimal or string becomes
  // decimal, a string being an error at run time.
  if (t.containsType(StaticType::NUMERIC_TYPE)) type = StaticType(t.getFlags() & StaticType::NUMERIC_TYPE);
  // Untyped input counts as double, so decimal or untypedAtomic gives decimal or double.
  if (t.containsType(StaticType::UNTYPED_ATOMIC_TYPE)) addType(StaticType::DOUBLE_TYPE);
}

Item::Ptr UnaryMinus::execute(const AnyAtomicType::Ptr& atom1, [[maybe_unused]] const AnyAtomicType::Ptr& atom2,
                              DynamicContext* context) const {
  // The signature is shared with two-operand arithmetic; with one operand there is no second atom.
  assert(atom2.isNull() && "atom2.isNull()");
  if (atom1.isNull()) return Item::Ptr();
  if (!atom1->isNumericValue())
    VANTOR_RAISE(XPath2ErrorException, u"UnaryMinus::createSequence",
                 u"An attempt to apply unary minus a non numeric type has occurred [err:XPTY0004]", this);
  if (positive_) return atom1;
  return OperatorSupport::as<Numeric>(atom1)->invert(context);
}
