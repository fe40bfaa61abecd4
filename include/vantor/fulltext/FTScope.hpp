// The scope filter: "same sentence", "different paragraph".
#pragma once

#include <vantor/fulltext/FTOption.hpp>

/// Keeps the matches whose occurrences share one unit, or lie in units of their own.
class FTScope : public FTOption {
public:
  enum Type : int { SAME = 0, DIFFERENT = 1 };

  /// `unit` is SENTENCES or PARAGRAPHS.
  FTScope(Type type, FTUnit unit, XPath2MemoryManager* mm);
  ~FTScope() override;
  static bool isInstance(const FTSelection* selection) { return selection->getType() == SCOPE; }

  FTSelection* optimize(FTContext* context) const override;
  AllMatchesPtr execute(FTContext* context) const override;

  Type getScopeType() const { return type_; }
  FTUnit getUnit() const { return unit_; }

private:
  Type type_;
  FTUnit unit_;
};
