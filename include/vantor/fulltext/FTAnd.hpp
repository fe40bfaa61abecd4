// Conjunction of selections: "ftand".
#pragma once

#include <vantor/fulltext/FTCombination.hpp>

/// Yields every combination of one match from each operand, whose includes
/// and excludes are the operands' joined in operand order.
class FTAnd : public FTCombination {
public:
  explicit FTAnd(XPath2MemoryManager* mm);
  FTAnd(FTSelection* left, FTSelection* right, XPath2MemoryManager* mm);
  ~FTAnd() override;
  static bool isInstance(const FTSelection* selection) { return selection->getType() == AND; }

  /// Nothing as soon as one operand is nothing, and without operands; one operand gives itself.
  FTSelection* optimize(FTContext* context) const override;
  /// Null when an operand has no match in the node.
  AllMatchesPtr execute(FTContext* context) const override;
};
