// The partial evaluator's arithmetic rules: reassociation that brings two
// constants together so that they fold, and the identity rules of 0 and 1.
// Both keep to the cases where the value and its type cannot change.
#include <vantor/optimizer/PartialEvaluator.hpp>

#include "PartialEvaluatorSupport.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/items/Numeric.hpp>
#include <vantor/operators/Divide.hpp>
#include <vantor/operators/Minus.hpp>
#include <vantor/operators/Multiply.hpp>
#include <vantor/operators/Plus.hpp>
#include <vantor/operators/UnaryMinus.hpp>
#include <vantor/optimizer/ASTCounter.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/utils/MAPM.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

using namespace partial_evaluation;

namespace {

bool isOperator(const ASTNode* node, const XMLCh* name) {
  return node->getType() == ASTNode::OPERATOR && static_cast<const XQOperator*>(node)->getOperatorName() == name;
}

bool isAdditive(const ASTNode* node) {
  return isOperator(node, Plus::name) || isOperator(node, Minus::name);
}

/// A folded single number: moving it cannot change how often it is
/// evaluated nor what it raises, and a rewrite cannot loop on it.
bool isFoldedNumber(const ASTNode* node) {
  return node->getType() <= ASTNode::SEQUENCE && isOneOf(node, StaticType::NUMERIC_TYPE);
}

XQOperator* asOperator(ASTNode* node) {
  return static_cast<XQOperator*>(node);
}

template <class Op>
XQOperator* newOperator(ASTNode* first, ASTNode* second, const LocationInfo* location, XPath2MemoryManager* mm) {
  VectorOfASTNodes args{VantorAllocator<ASTNode*>(mm)};
  args.push_back(first);
  args.push_back(second);
  Op* op = new (mm) Op(args, mm);
  op->setLocationInfo(location);
  return op;
}

void setArgs(XQOperator* op, ASTNode* first, ASTNode* second) {
  op->setArgument(0, first);
  op->setArgument(1, second);
}

/// Gives back an operator node whose arguments have moved elsewhere.
void releaseEmptied(XQOperator* op) {
  setArgs(op, nullptr, nullptr);
  op->release();
}

/// The first item of a constant numeric argument; null when it has none,
/// is not a number, or raises.
Numeric::Ptr constantNumber(const ASTNode* argument, DynamicContext* context) {
  if (!argument->isConstant()) return Numeric::Ptr();
  try {
    const ContextClearer clearer(context);
    Result result = argument->createResult(context, 0);
    const Item::Ptr first = result->next(context);
    if (first.isNull() || !first->isAtomicValue() || !static_cast<const AnyAtomicType*>(first.get())->isNumericValue())
      return Numeric::Ptr();
    return Numeric::Ptr(static_cast<const Numeric*>(first.get()));
  } catch (const XQException&) {
    // The rule does not apply; evaluation raises the error if it runs.
    return Numeric::Ptr();
  }
}

bool isZero(const Numeric::Ptr& n) {
  return n.notNull() && (n->getState() == Numeric::NUM || n->getState() == Numeric::NEG_NUM) && n->isZero();
}

bool isOne(const Numeric::Ptr& n) {
  return n.notNull() && n->getState() == Numeric::NUM && n->asMAPM() == MAPM(1);
}

/// An xs:integer constant leaves the other operand's type as it is; an
/// xs:decimal one would turn an integer into a decimal.
bool keepsType(const Numeric::Ptr& constant, DynamicContext* context) {
  if (constant->getPrimitiveTypeIndex() != AnyAtomicType::AOT_DECIMAL) return true;
  return constant->isInstanceOfType(XERCES_CPP_NAMESPACE::SchemaSymbols::fgURI_SCHEMAFORSCHEMA,
                                    XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_INTEGER, context);
}

}  // namespace

ASTNode* PartialEvaluator::optimizeArithmetic(XQOperator* item) {
  if (!isOfType(item, StaticType::NUMERIC_TYPE)) return foldEmptyArgument(item, context_);
  const XMLCh* name = item->getOperatorName();
  if (name == Divide::name) {
    const auto durations = static_cast<StaticType::StaticTypeFlags>(StaticType::DAY_TIME_DURATION_TYPE |
                                                                    StaticType::YEAR_MONTH_DURATION_TYPE);
    for (const ASTNode* argument : item->getArguments())
      if (typeOf(argument).containsType(durations)) return foldEmptyArgument(item, context_);
  }
  // Only the decimal family is associative; decimal division rounds.
  if (name != Divide::name && isOfType(item, StaticType::DECIMAL_TYPE)) {
    if (ASTNode* top = reassociate(item)) return reassociated(top);
  }
  if (ASTNode* result = identity(item)) return result;
  return foldEmptyArgument(item, context_);
}

ASTNode* PartialEvaluator::reassociated(ASTNode* top) {
  redoTyping_ = true;
  return optimize(top->staticTyping(nullptr, nullptr));
}

ASTNode* PartialEvaluator::reassociate(XQOperator* n) {
  if (n->getNumArgs() != 2) return nullptr;
  ASTNode* l = n->getArgument(0);
  ASTNode* r = n->getArgument(1);
  const XMLCh* name = n->getOperatorName();
  XPath2MemoryManager* mm = context_->getMemoryManager();
  if (name == Multiply::name) {
    if (isFoldedNumber(r) && isOperator(l, Multiply::name)) {
      XQOperator* inner = asOperator(l);
      ASTNode* x = inner->getArgument(0);
      ASTNode* y = inner->getArgument(1);
      if (isFoldedNumber(x)) {  // (x * R) * y
        setArgs(n, x, r);
        inner->setArgument(0, n);
        return inner;
      }
      if (isFoldedNumber(y)) {  // x * (R * y)
        setArgs(inner, r, y);
        setArgs(n, x, inner);
        return n;
      }
    }
    if (isFoldedNumber(l) && isOperator(r, Multiply::name)) {
      XQOperator* inner = asOperator(r);
      ASTNode* x = inner->getArgument(0);
      ASTNode* y = inner->getArgument(1);
      if (isFoldedNumber(x)) {  // (L * x) * y
        setArgs(n, l, x);
        inner->setArgument(0, n);
        return inner;
      }
      if (isFoldedNumber(y)) {  // (L * y) * x
        setArgs(inner, l, y);
        setArgs(n, inner, x);
        return n;
      }
    }
    return nullptr;
  }
  const bool plus = name == Plus::name;
  if (isFoldedNumber(r) && isAdditive(l)) {
    XQOperator* inner = asOperator(l);
    ASTNode* x = inner->getArgument(0);
    ASTNode* y = inner->getArgument(1);
    const bool innerPlus = isOperator(inner, Plus::name);
    if (isFoldedNumber(x)) {  // (x ± R) ± y
      setArgs(n, x, r);
      inner->setArgument(0, n);
      return inner;
    }
    if (isFoldedNumber(y) && innerPlus) {  // x + (y ± R)
      setArgs(n, y, r);
      inner->setArgument(1, n);
      return inner;
    }
    if (isFoldedNumber(y)) {  // x - (y ∓ R)
      ASTNode* combined = plus ? static_cast<ASTNode*>(newOperator<Minus>(y, r, n, mm))
                               : static_cast<ASTNode*>(newOperator<Plus>(y, r, n, mm));
      inner->setArgument(1, combined);
      releaseEmptied(n);
      return inner;
    }
  }
  if (isFoldedNumber(l) && isAdditive(r)) {
    XQOperator* inner = asOperator(r);
    ASTNode* x = inner->getArgument(0);
    ASTNode* y = inner->getArgument(1);
    const bool innerPlus = isOperator(inner, Plus::name);
    if (plus && isFoldedNumber(x)) {  // (L + x) ± y
      setArgs(n, l, x);
      inner->setArgument(0, n);
      return inner;
    }
    if (plus && isFoldedNumber(y)) {  // (L ± y) + x
      setArgs(inner, l, y);
      setArgs(n, inner, x);
      return n;
    }
    if (isFoldedNumber(x)) {  // L - (x ± y) = (L - x) ∓ y
      setArgs(n, l, x);
      ASTNode* top = innerPlus ? static_cast<ASTNode*>(newOperator<Minus>(n, y, n, mm))
                               : static_cast<ASTNode*>(newOperator<Plus>(n, y, n, mm));
      releaseEmptied(inner);
      return top;
    }
    if (isFoldedNumber(y)) {  // L - (x ± y) = (L ∓ y) - x
      ASTNode* combined = innerPlus ? static_cast<ASTNode*>(newOperator<Minus>(l, y, inner, mm))
                                    : static_cast<ASTNode*>(newOperator<Plus>(l, y, inner, mm));
      setArgs(n, combined, x);
      releaseEmptied(inner);
      return n;
    }
  }
  return nullptr;
}

ASTNode* PartialEvaluator::identity(XQOperator* n) {
  if (n->getNumArgs() != 2) return nullptr;
  ASTNode* l = n->getArgument(0);
  ASTNode* r = n->getArgument(1);
  // The other operand must be one item, so that dropping it loses neither
  // an empty result nor a cardinality error.
  if (!isOneOf(l, StaticType::NUMERIC_TYPE) || !isOneOf(r, StaticType::NUMERIC_TYPE)) return nullptr;
  const StaticType::StaticTypeFlags result = typeOf(n).getFlags();
  const bool decimal = isOfType(n, StaticType::DECIMAL_TYPE);
  // A surviving operand stands for the result only when it already has the result's type.
  const auto survives = [&](const ASTNode* operand, const Numeric::Ptr& constant) {
    return typeOf(operand).getFlags() == result && keepsType(constant, context_);
  };
  const XMLCh* name = n->getOperatorName();
  const Numeric::Ptr left = constantNumber(l, context_);
  const Numeric::Ptr right = constantNumber(r, context_);
  ASTNode* kept = nullptr;
  if (name == Plus::name) {
    // x + 0 is not x for a -0 double.
    if (decimal && isZero(right) && survives(l, right)) kept = l;
    else if (decimal && isZero(left) && survives(r, left)) kept = r;
  } else if (name == Minus::name) {
    if (decimal && isZero(right) && survives(l, right)) kept = l;
    else if (decimal && isZero(left) && survives(r, left)) {
      // 0 - x is -x; for doubles that would turn 0 into -0.
      VectorOfASTNodes args{VantorAllocator<ASTNode*>(context_->getMemoryManager())};
      args.push_back(r);
      UnaryMinus* negation = new (context_->getMemoryManager()) UnaryMinus(false, args, context_->getMemoryManager());
      negation->setLocationInfo(n);
      n->setArgument(1, nullptr);
      spend(ASTCounter::count(n), 1);
      n->release();
      redoTyping_ = true;
      return negation->staticTypingImpl(nullptr);
    }
  } else if (name == Multiply::name) {
    // Only a decimal zero is the product whatever decimal-family operand it meets.
    if (decimal && isZero(right) && !keepsType(right, context_)) kept = r;
    else if (isOne(right) && survives(l, right)) kept = l;
    else if (decimal && isZero(left) && !keepsType(left, context_)) kept = l;
    else if (isOne(left) && survives(r, left)) kept = r;
  } else if (name == Divide::name) {
    if (isOne(right) && survives(l, right)) kept = l;
  }
  if (kept == nullptr) return nullptr;
  redoTyping_ = true;
  return keepOnly(n, kept);
}
