// The order filter: matches whose words stand in query order.
#include <vantor/fulltext/FTOrder.hpp>

#include "FTOrderMatches.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/fulltext/FTContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <utility>

// Wraps the argument's stream in FTOrderMatches, which does the order check; optimizing builds a
// new filter around the optimized argument and leaves this node unchanged.
FTOrder::FTOrder(XPath2MemoryManager* mm) : FTOption(ORDER, mm) {}

FTOrder::FTOrder(FTSelection* argument, XPath2MemoryManager* mm) : FTOption(ORDER, mm) {
  // The member belongs to the base class, so it cannot be set in the initializer list.
  argument_ = argument;
}

FTOrder::~FTOrder() = default;

FTSelection* FTOrder::optimize(FTContext* context) const {
  XPath2MemoryManager* mm = context->context->getMemoryManager();
  return optimizeFilter(context, [mm](FTSelection* argument) { return new (mm) FTOrder(argument, mm); });
}

AllMatchesPtr FTOrder::execute(FTContext* context) const {
  AllMatchesPtr argument = argument_->execute(context);
  // Without a stream there are no matches to put in order.
  if (argument == nullptr) return nullptr;
  return std::make_unique<FTOrderMatches>(this, std::move(argument));
}
