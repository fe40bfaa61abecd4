// The base of the arithmetic operators +, -, *, div, idiv, mod and unary - and +.
#pragma once

#include <vantor/ast/StaticType.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/operators/XQOperator.hpp>

/// Each operand is atomized, limited to one item (outside XPath 1.0
/// compatibility mode) and has untyped values promoted to xs:double. A
/// class adds its result types (`calculateStaticType`) and its dispatch on
/// the operands' primitive types (`execute`); the arithmetic itself is the
/// value classes'.
class ArithmeticOperator : public XQOperator {
public:
  ArithmeticOperator(const XMLCh* name, const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~ArithmeticOperator() override;

  ASTNode* resolveOperator(StaticContext* context) override;
  /// The result types of the operand types, optional when an operand may be
  /// empty. When no operand may be empty and no pair of their types is
  /// valid, raises XPTY0004 naming the operator; XUST0001 for an updating
  /// operand.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// Computed now: the second operand's first item is read before the
  /// first's, only the first item of each is read, and the result is empty
  /// when either is empty.
  Result createResult(DynamicContext* context, int flags) const override;
  /// The item `createResult` holds, null when it is empty.
  Item::Ptr evaluateItem(DynamicContext* context) const;

  /// ORs the possible result types into this operator's static type.
  virtual void calculateStaticType() = 0;
  /// The value for one atomic value of each operand; null when either is
  /// null. Operand types outside the dispatch raise XPTY0004 at this
  /// operator; the value classes raise their own errors.
  virtual Item::Ptr execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
                            DynamicContext* context) const = 0;

  /// The numeric part of the two-operand rules: decimal, float or double by
  /// the promotions the operand types allow (untyped counts as double).
  void calculateStaticTypeForNumerics(const StaticType& t1, const StaticType& t2);

protected:
  const StaticType& operandType(unsigned int index) const;
  /// ORs one of `types` into the static type.
  void addType(StaticType::StaticTypeFlags types);
  /// ORs in the types of `type` that are among `among`, if any.
  void addTypeAmong(const StaticType& type, StaticType::StaticTypeFlags among);
};
