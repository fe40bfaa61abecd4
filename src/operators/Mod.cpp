// The remainder of two numbers.
#include <vantor/operators/Mod.hpp>

#include "OperatorSupport.hpp"

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/Numeric.hpp>

// Evaluates the mod operator on two operand values already fetched as atoms. An empty operand
// makes the result empty, two numbers go to the first one's own mod, and any other pairing raises
// XPTY0004. The possible result types are worked out apart from this, from the operand types, by
// the numeric rule of the base class.
const XMLCh Mod::name[] = u"Mod";

Mod::Mod(const VectorOfASTNodes& args, XPath2MemoryManager* mm) : ArithmeticOperator(name, args, mm) {}

Mod::~Mod() = default;

void Mod::calculateStaticType() {
  calculateStaticTypeForNumerics(operandType(0), operandType(1));
}

Item::Ptr Mod::execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
                       DynamicContext* context) const {
  // Settled first because the type tests below dereference both atoms.
  if (atom1.isNull() || atom2.isNull()) return Item::Ptr();
  if (!atom1->isNumericValue())
    VANTOR_RAISE(XPath2ErrorException, u"Mod::createSequence",
                 u"The operator mod has been called on invalid operand types [err:XPTY0004]", this);
  if (!atom2->isNumericValue())
    VANTOR_RAISE(XPath2ErrorException, u"Mod::createSequence",
                 u"An attempt to mod a non numeric type to a numeric type has occurred [err:XPTY0004]", this);
  return OperatorSupport::as<Numeric>(atom1)->mod(OperatorSupport::as<Numeric>(atom2), context);
}
