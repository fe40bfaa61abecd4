// The window filter over a size known at compile time.
#include <vantor/fulltext/FTWindowLiteral.hpp>

#include "FTWindowMatches.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/fulltext/FTContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <memory>
#include <utility>

// Applies a window of fixed size to an operand's matches. The size is carried unchanged through
// optimization into the same filter stream that the window with a computed size uses.
FTWindowLiteral::FTWindowLiteral(FTSelection* argument, std::int64_t distance, FTUnit unit, XPath2MemoryManager* mm)
  : FTOption(WINDOW_LITERAL, mm), distance_(distance), unit_(unit) {
  // An inherited member cannot stand in the initializer list, so it is set here.
  argument_ = argument;
}

FTWindowLiteral::~FTWindowLiteral() = default;

// A single word spans one unit, as its lowest and highest values coincide: size 1 lets it pass,
// while 0 or a negative size does not.
FTSelection* FTWindowLiteral::optimize(FTContext* context) const {
  XPath2MemoryManager* mm = context->context->getMemoryManager();
  // A window below one unit fits not even one word.
  return optimizeFilter(
      context, [this, mm](FTSelection* argument) { return new (mm) FTWindowLiteral(argument, distance_, unit_, mm); },
      /*wordPasses=*/distance_ >= 1);
}

AllMatchesPtr FTWindowLiteral::execute(FTContext* context) const {
  AllMatchesPtr argument = argument_->execute(context);
  if (argument == nullptr) return nullptr;
  return std::make_unique<FTWindowMatches>(this, distance_, unit_, std::move(argument));
}
