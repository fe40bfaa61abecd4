// The distance filter over bounds known at compile time.
#include <vantor/fulltext/FTDistanceLiteral.hpp>

#include "FTDistanceMatches.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/fulltext/FTContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <utility>

FTDistanceLiteral::FTDistanceLiteral(FTSelection* argument, FTRange::Type type, std::int64_t distance,
                                     std::int64_t distance2, FTUnit unit, XPath2MemoryManager* mm)
  : FTOption(DISTANCE_LITERAL, mm), type_(type), distance_(distance), distance2_(distance2), unit_(unit) {
  argument_ = argument;
}

FTDistanceLiteral::~FTDistanceLiteral() = default;

FTSelection* FTDistanceLiteral::optimize(FTContext* context) const {
  XPath2MemoryManager* mm = context->context->getMemoryManager();
  return optimizeFilter(context, [this, mm](FTSelection* argument) {
    return new (mm) FTDistanceLiteral(argument, type_, distance_, distance2_, unit_, mm);
  });
}

AllMatchesPtr FTDistanceLiteral::execute(FTContext* context) const {
  if (type_ != FTRange::EXACTLY)
    raiseNotBuilt(u"FTDistanceLiteral::execute", u"a distance range other than \"exactly\"");
  AllMatchesPtr argument = argument_->execute(context);
  if (argument == nullptr) return nullptr;
  return std::make_unique<FTDistanceExactlyMatches>(this, distance_, unit_, std::move(argument));
}
