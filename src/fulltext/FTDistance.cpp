// The distance filter over bound expressions: folded into a literal when
// they are constant, evaluated for every node otherwise.
#include <vantor/fulltext/FTDistance.hpp>

#include "FTDistanceMatches.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/fulltext/FTContext.hpp>
#include <vantor/fulltext/FTDistanceLiteral.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

// Carries the bounds as expressions through the static phases, where they are turned into integers
// and their analysis is joined to the argument's. Optimizing then either replaces the node by an
// FTDistanceLiteral or rebuilds it around the optimized argument. A node that remains evaluates
// its bounds on each execute() and leaves the choice of stream to distanceMatches().
FTDistance::FTDistance(const FTRange& range, FTUnit unit, XPath2MemoryManager* mm)
  : FTOption(DISTANCE, mm), range_(range), unit_(unit) {}

FTDistance::~FTDistance() = default;

FTSelection* FTDistance::staticResolution(StaticContext* context) {
  FTOption::staticResolution(context);
  range_.distance = resolveInteger(range_.distance, context);
  if (range_.distance2 != nullptr) range_.distance2 = resolveInteger(range_.distance2, context);
  return this;
}

FTSelection* FTDistance::staticTypingImpl(StaticContext* context) {
  FTOption::staticTypingImpl(context);
  // The base call clears staticAnalysis_ first, so the bounds must be added after it.
  staticAnalysis_.add(range_.distance->getStaticAnalysis());
  if (range_.distance2 != nullptr) staticAnalysis_.add(range_.distance2->getStaticAnalysis());
  return this;
}

FTSelection* FTDistance::optimize(FTContext* context) const {
  XPath2MemoryManager* mm = context->context->getMemoryManager();
  std::int64_t distance = 0;
  std::int64_t distance2 = 0;
  // Without a second bound, distance2 stays 0, which is harmless because only FROM_TO reads it.
  if (constantInteger(range_.distance, context, distance) &&
      (range_.distance2 == nullptr || constantInteger(range_.distance2, context, distance2))) {
    FTDistanceLiteral* literal = new (mm) FTDistanceLiteral(argument_, range_.type, distance, distance2, unit_, mm);
    literal->setLocationInfo(this);
    // The literal was given the argument as it stands; its own optimize() call takes care of that.
    return literal->optimize(context);
  }
  return optimizeFilter(context, [this, mm](FTSelection* argument) {
    FTDistance* rebuilt = new (mm) FTDistance(range_, unit_, mm);
    rebuilt->setArgument(argument);
    return rebuilt;
  });
}

AllMatchesPtr FTDistance::execute(FTContext* context) const {
  // The bounds are evaluated before the argument runs, so an error in them is raised even if the
  // argument gives no stream.
  const std::int64_t distance = integerValue(range_.distance, context->context);
  const std::int64_t distance2 = range_.distance2 != nullptr ? integerValue(range_.distance2, context->context) : 0;
  return distanceMatches(this, range_.type, distance, distance2, unit_, argument_->execute(context));
}
