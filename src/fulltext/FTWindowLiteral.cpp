// The window filter over a size known at compile time, as a tree node; its
// stream comes with the full-text filters.
#include <vantor/fulltext/FTWindowLiteral.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/fulltext/FTContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

FTWindowLiteral::FTWindowLiteral(FTSelection* argument, std::int64_t distance, FTUnit unit, XPath2MemoryManager* mm)
  : FTOption(WINDOW_LITERAL, mm), distance_(distance), unit_(unit) {
  argument_ = argument;
}

FTWindowLiteral::~FTWindowLiteral() = default;

FTSelection* FTWindowLiteral::optimize(FTContext* context) const {
  XPath2MemoryManager* mm = context->context->getMemoryManager();
  return optimizeFilter(
      context, [this, mm](FTSelection* argument) { return new (mm) FTWindowLiteral(argument, distance_, unit_, mm); });
}

AllMatchesPtr FTWindowLiteral::execute(FTContext*) const {
  raiseNotBuilt(u"FTWindowLiteral::execute", u"the window filter");
}
