// The distance filter with bounds known at compile time.
#pragma once

#include <vantor/fulltext/FTOption.hpp>
#include <vantor/fulltext/FTRange.hpp>

#include <cstdint>

/// Keeps the matches whose neighbouring occurrences, in position order, lie
/// a distance in range apart. Built by rewrites: a phrase is "exactly 0
/// words" over "ordered".
class FTDistanceLiteral : public FTOption {
public:
  /// `distance2` is the upper bound of FROM_TO and 0 otherwise.
  FTDistanceLiteral(FTSelection* argument, FTRange::Type type, std::int64_t distance, std::int64_t distance2,
                    FTUnit unit, XPath2MemoryManager* mm);
  ~FTDistanceLiteral() override;
  static bool isInstance(const FTSelection* selection) { return selection->getType() == DISTANCE_LITERAL; }

  FTSelection* optimize(FTContext* context) const override;
  AllMatchesPtr execute(FTContext* context) const override;

  FTRange::Type getRangeType() const { return type_; }
  std::int64_t getDistance() const { return distance_; }
  std::int64_t getDistance2() const { return distance2_; }
  FTUnit getUnit() const { return unit_; }

private:
  FTRange::Type type_;
  std::int64_t distance_;
  std::int64_t distance2_;
  FTUnit unit_;
};
