// Conjunction of selections: "ftand".
#pragma once

#include <vantor/fulltext/FTSelection.hpp>

/// Yields every combination of one match from each operand, whose includes
/// and excludes are the operands' joined in operand order.
class FTAnd : public FTSelection {
public:
  explicit FTAnd(XPath2MemoryManager* mm);
  FTAnd(FTSelection* left, FTSelection* right, XPath2MemoryManager* mm);
  ~FTAnd() override;
  static bool isInstance(const FTSelection* selection) { return selection->getType() == AND; }

  FTSelection* staticResolution(StaticContext* context) override;
  FTSelection* staticTypingImpl(StaticContext* context) override;
  /// Nothing as soon as one operand is nothing, and without operands; one operand gives itself.
  FTSelection* optimize(FTContext* context) const override;
  /// Null when an operand has no match in the node.
  AllMatchesPtr execute(FTContext* context) const override;

  void addArgument(FTSelection* argument) { args_.push_back(argument); }
  VectorOfFTSelections& getArguments() { return args_; }
  const VectorOfFTSelections& getArguments() const { return args_; }

private:
  VectorOfFTSelections args_;
};
