// The base of the value comparisons eq, ne, lt, le, gt and ge.
#pragma once

#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/operators/XQOperator.hpp>

class Collation;

/// Two operands, each atomized, limited to one item and with untyped values
/// promoted to xs:string. Empty when either operand is; the second operand
/// is not evaluated when the first is empty.
class ComparisonOperator : public XQOperator {
public:
  ComparisonOperator(const XMLCh* name, const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~ComparisonOperator() override;

  /// Wraps each operand in atomization, an item()? check (XPTY0004, also
  /// in XPath 1.0 compatibility mode) and the promotion of untyped values to
  /// xs:string.
  ASTNode* resolveOperator(StaticContext* context) override;
  /// xs:boolean, optional when an operand may be empty; with a context, an
  /// operand that can never yield an item replaces the whole comparison by
  /// the empty sequence. XUST0001 for an updating operand.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;
  BoolResult boolResult(DynamicContext* context) const override;

  /// The comparison of one value of each operand, at this operator's location.
  virtual bool execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
                       DynamicContext* context) const = 0;

protected:
  /// The ordering comparison of `less_than` (`greater` false) and
  /// `greater_than` (`greater` true), without error locations.
  static bool ordered(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2, Collation* collation,
                      DynamicContext* context, const LocationInfo* location, bool greater);
  /// Both values numeric and one of them NaN: le and ge are false then.
  static bool isNaNPair(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2);
};
