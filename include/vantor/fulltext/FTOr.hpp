// Disjunction of selections: "ftor".
#pragma once

#include <vantor/fulltext/FTCombination.hpp>

/// Yields every match of its first operand, then of the second, and so on;
/// duplicates stay.
class FTOr : public FTCombination {
public:
  explicit FTOr(XPath2MemoryManager* mm);
  FTOr(FTSelection* left, FTSelection* right, XPath2MemoryManager* mm);
  ~FTOr() override;
  static bool isInstance(const FTSelection* selection) { return selection->getType() == OR; }

  /// The operands that can match; none gives nothing, one gives that operand.
  FTSelection* optimize(FTContext* context) const override;
  /// Null when no operand has a match in the node.
  AllMatchesPtr execute(FTContext* context) const override;
};
