// vantor:range: the integers of a range expression, made one at a time.
#pragma once

#include <vantor/functions/VantorFunction.hpp>
#include <vantor/utils/MAPM.hpp>

/// The values first, first + 1, ... up to last (none when either end is
/// empty), lazily: nothing is
/// materialised, so a range of any length costs only what is read of it,
/// and skipping moves in one step. The items are xs:integer when the first
/// value is an integer type and xs:decimal otherwise, as the sums
/// first + n would be. Ends that do not fit 64 bits take the exact
/// arbitrary-precision path.
class FunctionRange : public VantorFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 2;
  static constexpr unsigned int maxArgs = 2;
  static const char signature[];

  FunctionRange(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionRange() override;

  /// With both ends literal the cardinality is exact; a long literal range
  /// is kept from being folded, since folding would read it while compiling.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;

  /// `node` as a range, or null when it is another node.
  static const FunctionRange* asRange(const ASTNode* node);
  /// How many values the range has, from its ends alone (their errors are
  /// the range's); a count needs no more.
  MAPM length(DynamicContext* context) const;

private:
  /// Reads both ends; false when either is empty or the first is the greater.
  bool readEnds(DynamicContext* context, Item::Ptr& firstItem, Item::Ptr& lastItem) const;
};
