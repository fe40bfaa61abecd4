// The distance filter with bounds given by expressions: "distance at most e words".
#pragma once

#include <vantor/fulltext/FTOption.hpp>
#include <vantor/fulltext/FTRange.hpp>

class SequenceType;

/// The bounds are each one xs:integer; constant bounds make it an
/// `FTDistanceLiteral` when optimised.
class FTDistance : public FTOption {
public:
  FTDistance(const FTRange& range, FTUnit unit, XPath2MemoryManager* mm);
  ~FTDistance() override;
  static bool isInstance(const FTSelection* selection) { return selection->getType() == DISTANCE; }

  /// The argument, then each bound through the function conversion rules to
  /// xs:integer (XPTY0004 for anything that is not one integer).
  FTSelection* staticResolution(StaticContext* context) override;
  FTSelection* staticTypingImpl(StaticContext* context) override;
  FTSelection* optimize(FTContext* context) const override;
  AllMatchesPtr execute(FTContext* context) const override;

  const FTRange& getRange() const { return range_; }
  FTRange& getRange() { return range_; }
  FTUnit getUnit() const { return unit_; }

private:
  FTRange range_;
  FTUnit unit_;
};
