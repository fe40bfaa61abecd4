// The content filter, with the rewrite of "entire content" into adjacent
// words at start and at end.
#include <vantor/fulltext/FTContent.hpp>

#include "FTContentMatches.hpp"
#include "FTDistanceMatches.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/fulltext/FTContext.hpp>
#include <vantor/fulltext/FTDistanceLiteral.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <memory>
#include <utility>

FTContent::FTContent(Type type, XPath2MemoryManager* mm) : FTOption(CONTENT, mm), type_(type) {}

FTContent::~FTContent() = default;

FTSelection* FTContent::optimize(FTContext* context) const {
  FTSelection* argument = argument_->optimize(context);
  if (argument == nullptr) return nullptr;
  XPath2MemoryManager* mm = context->context->getMemoryManager();
  const auto content = [&](Type type, FTSelection* over) {
    FTContent* anchored = new (mm) FTContent(type, mm);
    anchored->setArgument(over);
    return finishRewrite(anchored);
  };
  if (type_ != ENTIRE_CONTENT) return content(type_, argument);
  // Consecutive words, the first at the node's start and the last at its end.
  FTSelection* adjacent = finishRewrite(new (mm) FTDistanceLiteral(argument, FTRange::EXACTLY, 0, 0, WORDS, mm));
  return content(AT_END, content(AT_START, adjacent));
}

AllMatchesPtr FTContent::execute(FTContext* context) const {
  AllMatchesPtr argument = argument_->execute(context);
  if (argument == nullptr) return nullptr;
  switch (type_) {
    case AT_START:
      return std::make_unique<FTContentAtStartMatches>(this, std::move(argument));
    case AT_END:
      return std::make_unique<FTContentAtEndMatches>(this, std::move(argument));
    case ENTIRE_CONTENT:
      break;
  }
  // A tree that was not optimised: the streams of the rewrite.
  AllMatchesPtr adjacent = distanceMatches(this, FTRange::EXACTLY, 0, 0, WORDS, std::move(argument));
  return std::make_unique<FTContentAtEndMatches>(
      this, std::make_unique<FTContentAtStartMatches>(this, std::move(adjacent)));
}
