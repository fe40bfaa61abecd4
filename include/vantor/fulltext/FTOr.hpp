// Disjunction of selections: "ftor".
#pragma once

#include <vantor/fulltext/FTSelection.hpp>

/// Yields every match of its first operand, then of the second, and so on;
/// duplicates stay.
class FTOr : public FTSelection {
public:
  explicit FTOr(XPath2MemoryManager* mm);
  FTOr(FTSelection* left, FTSelection* right, XPath2MemoryManager* mm);
  ~FTOr() override;
  static bool isInstance(const FTSelection* selection) { return selection->getType() == OR; }

  FTSelection* staticResolution(StaticContext* context) override;
  FTSelection* staticTypingImpl(StaticContext* context) override;
  /// The operands that can match; none gives nothing, one gives that operand.
  FTSelection* optimize(FTContext* context) const override;
  AllMatchesPtr execute(FTContext* context) const override;

  void addArgument(FTSelection* argument) { args_.push_back(argument); }
  VectorOfFTSelections& getArguments() { return args_; }
  const VectorOfFTSelections& getArguments() const { return args_; }

private:
  VectorOfFTSelections args_;
};
