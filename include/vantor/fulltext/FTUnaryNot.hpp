// Negation: "ftnot".
#pragma once

#include <vantor/fulltext/FTSelection.hpp>

/// One match whose excludes are every occurrence its operand finds.
class FTUnaryNot : public FTSelection {
public:
  FTUnaryNot(FTSelection* argument, XPath2MemoryManager* mm);
  ~FTUnaryNot() override;
  static bool isInstance(const FTSelection* selection) { return selection->getType() == UNARY_NOT; }

  FTSelection* staticResolution(StaticContext* context) override;
  FTSelection* staticTypingImpl(StaticContext* context) override;
  /// The negation stays also over an operand that can never match: it then
  /// matches every node, as it does when that operand is evaluated.
  FTSelection* optimize(FTContext* context) const override;
  AllMatchesPtr execute(FTContext* context) const override;

  FTSelection* getArgument() const { return argument_; }
  void setArgument(FTSelection* argument) { argument_ = argument; }

private:
  FTSelection* argument_;
};
