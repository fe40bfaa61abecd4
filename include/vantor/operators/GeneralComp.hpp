// The general comparisons =, !=, <, <=, > and >= between two sequences.
#pragma once

#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/operators/XQOperator.hpp>

#include <memory>

class Collation;

/// True when some item of the first operand and some item of the second
/// compare true, false otherwise (never empty). The operands are atomized,
/// not limited in length. The first operand is streamed; the second is read
/// once, as far as needed, and what has been read is kept for the later
/// items of the first.
class GeneralComp : public XQOperator {
public:
  /// "GeneralComparison".
  static const XMLCh name[];

  /// The pair comparisons, shown by the plan writer as "EQ" to "GE".
  enum ComparisonOperation {
    EQUAL = 0,
    NOT_EQUAL = 1,
    LESS_THAN = 2,
    LESS_THAN_EQUAL = 3,
    GREATER_THAN = 4,
    GREATER_THAN_EQUAL = 5
  };

  /// The parser's form: the collation and the compatibility mode come at static resolution.
  GeneralComp(ComparisonOperation operation, const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  /// The copier's form, with the values resolution found.
  GeneralComp(ComparisonOperation operation, const VectorOfASTNodes& args, Collation* collation, bool xpath1compat,
              XPath2MemoryManager* mm);
  ~GeneralComp() override;

  /// Records the XPath 1.0 compatibility mode and the default collation, and
  /// atomizes the operands, resolved under unordered node-set ordering (their
  /// order does not matter here).
  ASTNode* resolveOperator(StaticContext* context) override;
  bool resolvesOperandsInOwnSettings() const override { return true; }
  /// xs:boolean exactly once; XUST0001 for an updating operand.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// One xs:boolean, computed now.
  Result createResult(DynamicContext* context, int flags) const override;
  /// True or False. The first pair that raises ends the evaluation with its
  /// error, even when a later pair would compare true.
  BoolResult boolResult(DynamicContext* context) const override;

  /// What has been read of one operand whose value is the same at every
  /// evaluation that shares the cache (a where clause's operand reading no
  /// variable of its loop, within one evaluation of that loop): its atomized
  /// values are read once, as far as evaluations have needed them. A read
  /// that raises leaves the cache empty, so the next one starts over.
  class OperandCache {
  public:
    OperandCache();
    ~OperandCache();
    OperandCache(const OperandCache&) = delete;
    OperandCache& operator=(const OperandCache&) = delete;
    /// Only the comparison knows what it holds.
    struct Keys;

  private:
    friend class GeneralComp;
    std::unique_ptr<Keys> keys_;
  };
  /// `boolResult` with operand `invariant` (0 or 1) read through `cache`:
  /// the same pairs in the same order, so the same answer and errors.
  BoolResult boolResult(DynamicContext* context, unsigned int invariant, OperandCache& cache) const;

  /// One pair: an untyped value takes the type of the other (xs:double
  /// against a number, xs:string against an untyped value); with
  /// `xpath1compat` a number on either side makes both xs:double; then the
  /// value comparison of `operation`. Casting errors pass as they are; the
  /// comparison's type errors get `location`.
  static bool compare(ComparisonOperation operation, AnyAtomicType::Ptr first, AnyAtomicType::Ptr second,
                      Collation* collation, DynamicContext* context, bool xpath1compat, const LocationInfo* location);

  ComparisonOperation getOperation() const { return operation_; }
  /// Null before static resolution.
  Collation* getCollation() const { return collation_; }
  bool getXPath1CompatibilityMode() const { return xpath1compat_; }

private:
  ComparisonOperation operation_;
  Collation* collation_;
  bool xpath1compat_;
};
