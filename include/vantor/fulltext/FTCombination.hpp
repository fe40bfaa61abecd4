// What a disjunction and a conjunction share: a list of operand selections.
#pragma once

#include <vantor/fulltext/FTSelection.hpp>

/// The operands in query order; the parser appends to the list of a chain
/// of the same operator, so such a chain is one node.
class FTCombination : public FTSelection {
public:
  FTCombination(Type type, XPath2MemoryManager* mm);
  FTCombination(Type type, FTSelection* left, FTSelection* right, XPath2MemoryManager* mm);
  ~FTCombination() override;
  static bool isInstance(const FTSelection* selection) {
    return selection->getType() == OR || selection->getType() == AND;
  }

  /// Each operand, in order.
  FTSelection* staticResolution(StaticContext* context) override;
  FTSelection* staticTypingImpl(StaticContext* context) override;

  void addArgument(FTSelection* argument) { args_.push_back(argument); }
  VectorOfFTSelections& getArguments() { return args_; }
  const VectorOfFTSelections& getArguments() const { return args_; }

protected:
  /// What `kept` comes to once optimised: nothing without operands, its one
  /// operand alone, else itself located and typed.
  FTSelection* collapse(FTCombination* kept) const;

  VectorOfFTSelections args_;
};
