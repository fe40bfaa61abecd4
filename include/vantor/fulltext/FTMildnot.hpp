// Mild negation: "not in".
#pragma once

#include <vantor/fulltext/FTSelection.hpp>

/// The left operand's matches whose occurrences no match of the right
/// operand found.
class FTMildnot : public FTSelection {
public:
  FTMildnot(FTSelection* left, FTSelection* right, XPath2MemoryManager* mm);
  ~FTMildnot() override;
  static bool isInstance(const FTSelection* selection) { return selection->getType() == MILD_NOT; }

  FTSelection* staticResolution(StaticContext* context) override;
  FTSelection* staticTypingImpl(StaticContext* context) override;
  /// Nothing on the left gives nothing; a right operand that can never match
  /// is kept unoptimised, so the left matches are still checked for excludes.
  FTSelection* optimize(FTContext* context) const override;
  AllMatchesPtr execute(FTContext* context) const override;

  FTSelection* getLeft() const { return left_; }
  FTSelection* getRight() const { return right_; }
  void setLeft(FTSelection* left) { left_ = left; }
  void setRight(FTSelection* right) { right_ = right; }

private:
  FTSelection* left_;
  FTSelection* right_;
};
