// The window filter with its size known at compile time.
#pragma once

#include <vantor/fulltext/FTOption.hpp>

#include <cstdint>

/// Keeps the matches whose occurrences fit into a window of `distance` units.
class FTWindowLiteral : public FTOption {
public:
  FTWindowLiteral(FTSelection* argument, std::int64_t distance, FTUnit unit, XPath2MemoryManager* mm);
  ~FTWindowLiteral() override;
  static bool isInstance(const FTSelection* selection) { return selection->getType() == WINDOW_LITERAL; }

  FTSelection* optimize(FTContext* context) const override;
  AllMatchesPtr execute(FTContext* context) const override;

  std::int64_t getDistance() const { return distance_; }
  FTUnit getUnit() const { return unit_; }

private:
  std::int64_t distance_;
  FTUnit unit_;
};
