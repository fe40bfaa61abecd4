// The distance filter over bound expressions, as a tree node; its stream
// comes with the full-text filters.
#include <vantor/fulltext/FTDistance.hpp>

#include <vantor/ast/ASTNode.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/fulltext/FTContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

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
  staticAnalysis_.add(range_.distance->getStaticAnalysis());
  if (range_.distance2 != nullptr) staticAnalysis_.add(range_.distance2->getStaticAnalysis());
  return this;
}

FTSelection* FTDistance::optimize(FTContext* context) const {
  XPath2MemoryManager* mm = context->context->getMemoryManager();
  return optimizeFilter(context, [this, mm](FTSelection* argument) {
    FTDistance* rebuilt = new (mm) FTDistance(range_, unit_, mm);
    rebuilt->setArgument(argument);
    return rebuilt;
  });
}

AllMatchesPtr FTDistance::execute(FTContext*) const {
  raiseNotBuilt(u"FTDistance::execute", u"the distance filter");
}
